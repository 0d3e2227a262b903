// Terminals that are not an xterm of 80 columns: GNU screen without background colour erase, a
// narrow window, st's keys, NO_COLOR, and the terminals that take no cursor colour or style
// query.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/pty_session.h"

namespace {

constexpr char kBanner[] = "Tavrenik TVRNK V1.00";

PtySession::Options WithVariable(const char* name, const char* value) {
    PtySession::Options options;
    options.environment = {std::string(name) + "=" + value};
    return options;
}

// The parameters of every SGR sequence in bytes.
std::vector<int> SgrParameters(std::string_view bytes) {
    std::vector<int> parameters;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 2)) {
        std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string_view::npos || bytes[end] != 'm') {
            continue;
        }
        int n = 0;
        for (std::size_t i = at + 2; i <= end; ++i) {
            if (bytes[i] >= '0' && bytes[i] <= '9') {
                n = n * 10 + (bytes[i] - '0');
            } else {
                parameters.push_back(n);
                n = 0;
            }
        }
    }
    return parameters;
}

// Without background colour erase an erased cell would show the terminal's own background: every
// cell is written instead. libvterm tells a written blank from an erased cell, so the xterm's
// run, which erases, shows the check can fail.
TEST(NoBackgroundErase, ScreenWritesEveryCellAndErasesNone) {
    for (const char* term : {"screen", "screen-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        PtySession session(WithVariable("TERM", term));
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion)) << session.RowText(4);
        session.Type("Joe\r");
        ASSERT_TRUE(session.WaitForRow(7, "?"));
        ASSERT_TRUE(session.WaitQuiet());
        int erased = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                erased += session.CharAt(row, column) == 0 ? 1 : 0;
                EXPECT_EQ(session.Background(row, column), kBlack) << row << "," << column;
            }
        }
        EXPECT_EQ(session.Foreground(1, 1), kBrightRed);
        bool erases = std::string_view(term) == "xterm-256color";
        EXPECT_EQ(erased > 0, erases) << erased;
        if (!erases) {
            EXPECT_EQ(session.Bytes().find("\x1b[K"), std::string::npos);
        }
    }
}

// On a 40-column window the view follows the cursor sideways: the cursor's cell and the text
// typed before it are in view, and after the line's end the view is back at the left edge.
TEST(NarrowWindow, CursorAndTheLastTypedCharactersStayInView) {
    PtySession::Options options;
    options.columns = 40;
    PtySession session(options);
    ASSERT_TRUE(session.WaitFor([&] { return session.RowText(4).ends_with("on the BBS?"); }));
    ASSERT_TRUE(session.WaitQuiet());
    session.Type("Joe Sysop");
    ASSERT_TRUE(session.WaitQuiet());
    EXPECT_EQ(session.CursorRow(), 4);
    int column = session.CursorColumn();
    ASSERT_GT(column, 9);
    ASSERT_LE(column, 40);
    std::string typed;
    for (int c = column - 9; c < column; ++c) {
        AppendUtf8(session.CharAt(4, c), typed);
    }
    EXPECT_EQ(typed, "Joe Sysop");
    EXPECT_EQ(session.CharAt(4, column), U' ');  // the cursor's cell, a written blank
    EXPECT_EQ(session.RowText(4).rfind("BBS? Joe Sysop"), session.RowText(4).size() - 14);
    session.Type("\r");
    ASSERT_TRUE(session.WaitForRow(6, " Please enter Joe Sysop's address. IE 1:"));
    EXPECT_EQ(session.RowText(1), kBanner);
    EXPECT_EQ(session.CursorRow(), 7);
    EXPECT_EQ(session.CursorColumn(), 3);
}

// st's keys in its default keypad mode edit the line: Del (CSI P) deletes forward where TERM
// names st, Ins (CSI 4 h) and Ctrl-End (CSI J) under any TERM.
TEST(St, KeysOfItsDefaultKeypadModeEditTheLine) {
    PtySession session(WithVariable("TERM", "st-256color"));
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    const std::string prompt = std::string(kNameQuestion) + " ";
    struct Step {
        const char* bytes;
        const char* shown;
    };
    const Step kSteps[] = {
        {"Xjoe", "Xjoe"},       {"\033[H", "Xjoe"},  // Home
        {"\033[P", "joe"},      {"\033[4h", "joe"},  // Del, Ins
        {"J", "Jjoe"},          {"\033[P", "Joe"},   // insert, Del
        {"\033[C\033[J", "Jo"},                      // Right, Ctrl-End
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.bytes);
        session.Send(step.bytes);
        EXPECT_TRUE(session.WaitForRow(4, prompt + step.shown)) << session.RowText(4);
    }
}

// NO_COLOR set and not empty: no colour sequence at all, the soft-key labels in reverse video;
// set but empty it changes nothing.
TEST(NoColor, NoColourIsSentAndTheSoftKeyLabelsAreInReverseVideo) {
    PtySession session(WithVariable("NO_COLOR", "1"));
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    session.Send("\x14");  // Ctrl-T shows the soft-key line
    ASSERT_TRUE(session.WaitFor([&] { return session.RowText(25).starts_with("1       2"); }));
    ASSERT_TRUE(session.WaitQuiet());
    for (int parameter : SgrParameters(session.Bytes())) {
        EXPECT_TRUE(parameter == 0 || parameter == 5 || parameter == 25 || parameter == 7 ||
                    parameter == 27)
            << parameter;
    }
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(session.Foreground(row, 1), -1) << row;
        EXPECT_EQ(session.Background(row, 1), -1) << row;
    }
    EXPECT_FALSE(session.Reverse(25, 1));  // the key's number
    EXPECT_TRUE(session.Reverse(25, 2));   // its label
    EXPECT_TRUE(session.Reverse(25, 7));
    EXPECT_FALSE(session.Reverse(25, 8));
    EXPECT_FALSE(session.Reverse(4, 1));

    PtySession coloured(WithVariable("NO_COLOR", ""));
    ASSERT_TRUE(coloured.WaitForRow(4, kNameQuestion));
    EXPECT_EQ(coloured.Foreground(1, 1), kBrightRed);
}

// The cursor colour goes where the terminal takes the xterm colour sequences, set once and put
// back once, never to the Linux console, st (which cannot reset it and has a light grey cursor of
// its own) nor without colours; the style query not to the Linux console, PuTTY nor rxvt-unicode.
TEST(TerminalNames, CursorColourAndStyleQueryOnlyWhereTheyAreKnown) {
    struct Case {
        const char* variable;
        const char* value;
        bool colour;
        bool query;
    };
    constexpr Case kCases[] = {
        {"TERM", "xterm-256color", true, true}, {"TERM", "rxvt-unicode-256color", true, false},
        {"TERM", "st-256color", false, true},   {"TERM", "putty-256color", true, false},
        {"TERM", "linux", false, false},        {"NO_COLOR", "1", false, true},
    };
    auto count = [](std::string_view bytes, std::string_view what) {
        int n = 0;
        for (std::size_t at = bytes.find(what); at != std::string_view::npos;
             at = bytes.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        PtySession session(WithVariable(c.variable, c.value));
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
        session.Send("\r");
        session.WaitExit();
        const std::string& bytes = session.Bytes();
        EXPECT_EQ(count(bytes, "\x1b]12;#aaaaaa\a"), c.colour ? 1 : 0);
        EXPECT_EQ(count(bytes, "\x1b]112\a"), c.colour ? 1 : 0);
        EXPECT_EQ(count(bytes, "\x1b]"), c.colour ? 2 : 0);
        EXPECT_EQ(count(bytes, "\x1bP$q q\x1b\\"), c.query ? 1 : 0);
    }
}

// mlterm, by its name or by the variable it sets under any TERM, gets a steady block for
// overwrite mode and a blinking one for insert mode; other terminals the underline and the block.
TEST(TerminalNames, MltermGetsBlockCursors) {
    struct Case {
        const char* variable;
        const char* value;
        const char* overwrite;
        const char* insert;
    };
    constexpr Case kCases[] = {
        {"TERM", "mlterm", "\x1b[2 q", "\x1b[1 q"},
        {"MLTERM", "3.9.3", "\x1b[2 q", "\x1b[1 q"},
        {"MLTERM", "", "\x1b[4 q", "\x1b[2 q"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        PtySession session(WithVariable(c.variable, c.value));
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
        ASSERT_TRUE(session.WaitQuiet());
        EXPECT_TRUE(session.Bytes().ends_with(c.overwrite))
            << ::testing::PrintToString(session.Bytes().substr(session.Bytes().size() - 12));
        std::size_t mark = session.Bytes().size();
        session.SendKey(VTERM_KEY_INS);
        ASSERT_TRUE(session.WaitFor([&] { return session.Bytes().size() > mark; }));
        ASSERT_TRUE(session.WaitQuiet());
        EXPECT_EQ(session.Bytes().substr(mark), c.insert);
        session.Send("\r");
        session.WaitExit();
    }
}

}  // namespace
