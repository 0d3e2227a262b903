// The program on a pseudo-terminal, typed at with the bytes an xterm sends for each key: the
// line editor's keys and cursor, and the confirmation's one key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

constexpr char kNamePrompt[] = "Enter the users name AS it appears on the BBS? ";
constexpr int kTextColumn = 48;  // the name starts right after its prompt
constexpr int kUnderline = VTERM_PROP_CURSORSHAPE_UNDERLINE;
constexpr int kBlock = VTERM_PROP_CURSORSHAPE_BLOCK;

std::string WithoutTrailingBlanks(std::string text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One key, or a run of typed characters when text is set, and the line as it then stands.
struct Step {
    const char* text;
    VTermKey key;
    VTermModifier modifiers;
    const char* shown;  // the typed text after the prompt
    int position;       // the editing position, 0 before the first character
    int shape;          // underline in overwrite mode, block in insert mode
};

Step Typed(const char* text, const char* shown, int position, int shape = kUnderline) {
    return {text, VTERM_KEY_NONE, VTERM_MOD_NONE, shown, position, shape};
}

Step Pressed(VTermKey key, const char* shown, int position, int shape = kUnderline,
             VTermModifier modifiers = VTERM_MOD_NONE) {
    return {nullptr, key, modifiers, shown, position, shape};
}

struct EditCase {
    const char* name;
    std::vector<Step> steps;
    const char* answer;  // the name the dialogue took, as the address line shows it
};

const EditCase kEditCases[] = {
    {"Left, then typing overwrites",
     {Typed("Joe", "Joe", 3), Pressed(VTERM_KEY_LEFT, "Joe", 2), Typed("y", "Joy", 3)},
     "Joy"},
    {"Ins inserts until an arrow switches it off",
     {Typed("Jo", "Jo", 2), Pressed(VTERM_KEY_LEFT, "Jo", 1),
      Pressed(VTERM_KEY_INS, "Jo", 1, kBlock), Typed("a", "Jao", 2, kBlock),
      Pressed(VTERM_KEY_LEFT, "Jao", 1), Typed("e", "Jeo", 2)},
     "Jeo"},
    {"Home, then typing replaces the first character",
     {Typed("Xoe", "Xoe", 3), Pressed(VTERM_KEY_HOME, "Xoe", 0), Typed("J", "Joe", 1)},
     "Joe"},
    {"Esc clears the whole text",
     {Typed("Bob", "Bob", 3), Pressed(VTERM_KEY_ESCAPE, "", 0), Typed("Joe", "Joe", 3)},
     "Joe"},
    {"Del deletes under the cursor",
     {Typed("Jooe", "Jooe", 4), Pressed(VTERM_KEY_LEFT, "Jooe", 3),
      Pressed(VTERM_KEY_LEFT, "Jooe", 2), Pressed(VTERM_KEY_DEL, "Joe", 2)},
     "Joe"},
    {"Ctrl-Right goes to the next word",
     {Typed("Joe Bloggs", "Joe Bloggs", 10), Pressed(VTERM_KEY_HOME, "Joe Bloggs", 0),
      Pressed(VTERM_KEY_RIGHT, "Joe Bloggs", 4, kUnderline, VTERM_MOD_CTRL),
      Typed("C", "Joe Cloggs", 5)},
     "Joe Cloggs"},
    {"Backspace (7Fh) deletes before the cursor, at position 0 under it",
     {Typed("Joex", "Joex", 4), Pressed(VTERM_KEY_BACKSPACE, "Joe", 3),
      Pressed(VTERM_KEY_HOME, "Joe", 0), Pressed(VTERM_KEY_BACKSPACE, "oe", 0),
      Pressed(VTERM_KEY_INS, "oe", 0, kBlock), Typed("J", "Joe", 1, kBlock)},
     "Joe"},
    {"Tab types blanks to the next multiple of 8",
     {Typed("Jo", "Jo", 2), Pressed(VTERM_KEY_TAB, "Jo      ", 8), Typed("e", "Jo      e", 9)},
     "Jo      e"},
};

TEST(LineEditorKeys, TypedAsAnXtermSendsThem) {
    for (const auto& edit : kEditCases) {
        SCOPED_TRACE(edit.name);
        PtySession session;
        ASSERT_TRUE(session.WaitForRow(kNameRow, WithoutTrailingBlanks(kNamePrompt)));
        for (const auto& step : edit.steps) {
            SCOPED_TRACE(step.text != nullptr ? step.text : "a key");
            if (step.text != nullptr) {
                session.Type(step.text);
            } else {
                session.SendKey(step.key, step.modifiers);
            }
            std::string row = WithoutTrailingBlanks(std::string(kNamePrompt) + step.shown);
            int column = kTextColumn + step.position;
            ASSERT_TRUE(session.WaitFor([&] {
                return session.RowText(kNameRow) == row && session.CursorRow() == kNameRow &&
                       session.CursorColumn() == column && session.CursorShape() == step.shape;
            })) << session.RowText(kNameRow)
                << " cursor " << session.CursorColumn() << " shape " << session.CursorShape();
            EXPECT_TRUE(session.CursorVisible());
        }
        session.SendKey(VTERM_KEY_ENTER);
        std::string addressLine =
            std::string(" Please enter ") + edit.answer + "'s address. IE 1:234/56.7";
        EXPECT_TRUE(session.WaitForRow(6, addressLine)) << session.RowText(6);
    }
}

// An earlier program left the cursor keys in application mode: the program puts them in normal
// mode, so Left is Left (in application mode ESC O D would read as PuTTY's Ctrl-Left); xterm's Alt
// is set to send ESC, so Alt-a is Alt-a, which the editor answers with the bell alone; the end puts
// the modes back as they were.
TEST(KeyModes, SetAtStartAndPutBackAtTheEnd) {
    PtySession session;
    session.Emulate("\x1b[?1h");
    ASSERT_TRUE(session.WaitForRow(kNameRow, WithoutTrailingBlanks(kNamePrompt)));
    EXPECT_TRUE(session.Bytes().starts_with("\x1b[?1;1036;1039s\x1b[?1l\x1b[?1036;1039h"));
    session.Type("Joe Bloggs");
    session.SendKey(VTERM_KEY_LEFT);
    ASSERT_TRUE(session.WaitFor([&] { return session.CursorColumn() == kTextColumn + 9; }))
        << session.CursorColumn();
    ASSERT_TRUE(session.WaitQuiet());
    int bells = session.Bells();
    session.SendChar(U'a', VTERM_MOD_ALT);
    session.Type("X");  // the marker: it lands where Alt-a would have typed anything
    ASSERT_TRUE(session.WaitFor([&] {
        return session.Bells() > bells && session.RowText(kNameRow).find('X') != std::string::npos;
    })) << session.RowText(kNameRow);
    EXPECT_EQ(session.Bells(), bells + 1);
    EXPECT_EQ(session.RowText(kNameRow), std::string(kNamePrompt) + "Joe BloggX");
    session.Send("\x15\r");  // Ctrl-U clears the line; an empty name ends the program
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(session.Bytes().ends_with("\x1b[?1;1036;1039r"));
}

// Answers the three questions and waits at the confirmation.
void ReachConfirmation(PtySession& session) {
    ASSERT_TRUE(session.WaitForRow(kNameRow, WithoutTrailingBlanks(kNamePrompt)));
    session.Type("Joe\r");
    ASSERT_TRUE(session.WaitForRow(7, "?"));
    session.Type("1:2/3\r");
    ASSERT_TRUE(session.WaitForRow(9, "Where is you Main OUTBOUND directory?"));
    session.Type("d:\\out\r");
    ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
    ASSERT_TRUE(session.WaitQuiet());
}

TEST(Confirmation, F1EscAndCtrlCEachAccept) {
    struct Accept {
        const char* name;
        VTermKey key;
        char32_t character;
    };
    constexpr Accept kAccepts[] = {
        {"F1", static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)), 0},
        {"Esc", VTERM_KEY_ESCAPE, 0},
        {"Ctrl-C, an ordinary character here", VTERM_KEY_NONE, U'c'},
    };
    for (const auto& accept : kAccepts) {
        SCOPED_TRACE(accept.name);
        PtySession session;
        ReachConfirmation(session);
        EXPECT_FALSE(session.CursorVisible());  // the key is awaited with the cursor hidden
        if (accept.key != VTERM_KEY_NONE) {
            session.SendKey(accept.key);
        } else {
            session.SendChar(accept.character, VTERM_MOD_CTRL);
        }
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(session.RowText(16), "");
        EXPECT_EQ(session.RowText(17), "Adding to POINTS.CTL...Done");
    }
}

// The y typed after the break is the marker: it answers the confirmation, and then nothing but
// its answer is on the screen and in the file.
TEST(Confirmation, CtrlBreakIsDiscardedAndTheKeyStillAwaited) {
    PtySession session;
    ReachConfirmation(session);
    kill(session.Pid(), SIGINT);
    ASSERT_TRUE(session.WaitQuiet());
    EXPECT_EQ(session.RowText(17), "");
    session.Type("y");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.RowText(16), "");
    EXPECT_EQ(session.RowText(17), "Adding to POINTS.CTL...Done");
    EXPECT_EQ(session.ScreenText().find("Break"), std::string::npos) << session.ScreenText();
    EXPECT_EQ(ReadFile((session.Directory() / "POINTS.CTL").string()),
              "Joe,D:\\OUT\\00020003.HLO\r\n");
}

// Not a speed goal: a loop that polls without sleeping would use the whole second.
TEST(Confirmation, WaitingUsesAlmostNoProcessorTime) {
    PtySession session;
    ReachConfirmation(session);
    long long before = session.CpuTimeMs();
    ASSERT_GE(before, 0);
    EXPECT_TRUE(session.RunsFor(1000));
    long long used = session.CpuTimeMs() - before;
    EXPECT_LT(used, 100) << used << " ms of processor time in a 1 s wait";
}

}  // namespace
