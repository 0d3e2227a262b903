// Whole passes of the registration dialogue: the exact redirected output, the screen's rows and
// colours, a rejected confirmation starting again, and the empty name ending the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fakes/fake_terminal.h"
#include "registration/dialogue_run.h"

namespace {

// The dialogue's second line, expected byte for byte in redirected output and as row 2 of the
// screen. It holds "BBS user" but not "BBS?", so counting "BBS?" in the output finds the name
// question alone.
constexpr char kMakersLine[] = "Registers a BBS user as a point and adds the user to POINTS.CTL";

TEST(RegistrationDialogue, RedirectedPassWritesExactDialogue) {
    FakeTerminal terminal;
    // Three answers end in CR; the confirmation is a single key and needs none. The answers are
    // echoed into the output, the y is not.
    terminal.RedirectInput("Joe Smith\r1:234/56.7\rd:\\mailer\\out\ry");
    terminal.RedirectOutput();
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    // The paths are derived from the address: net 234 is EAh and node 56 is 38h, giving
    // 00EA0038.PNT, and point 7 gives 00000007.HLO inside it. The typed directory comes back in
    // upper case.
    EXPECT_EQ(terminal.streams.output,
              std::string("Tavrenik TVRNK V1.00\r\n") + kMakersLine +
                  "\r\n"
                  "\r\n"
                  "Enter the users name AS it appears on the BBS? Joe Smith\r\n"
                  "\r\n"
                  " Please enter Joe Smith's address. IE 1:234/56.7\r\n"
                  "? 1:234/56.7\r\n"
                  "\r\n"
                  "Where is you Main OUTBOUND directory? d:\\mailer\\out\r\n"
                  "\r\n"
                  "User Name:    Joe Smith\r\n"
                  "Outbound:     D:\\MAILER\\OUT\\00EA0038.PNT\\\r\n"
                  "Hold File:    00000007.HLO\r\n"
                  "\r\n"
                  "Is this OK? [Y/n]\r\n"
                  "\r\n"
                  "Adding to POINTS.CTL...Done\r\n"
                  "\r\n");
}

struct ScreenRow {
    int row;
    const char* text;
    std::uint8_t attribute;  // of the row's first cell
};

TEST(RegistrationDialogue, ScreenShowsEachQuestionInItsColour) {
    FakeTerminal terminal;
    terminal.keyboard.Type("Joe\r1:234/56.7\rd:\\mailer\\out\ry");
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    // Each question has its own colour, and the address question keeps 0Ah over both its rows. The
    // empty rows between stay 07h, so a colour that spills past its text fails here.
    constexpr ScreenRow kRows[] = {
        {1, "Tavrenik TVRNK V1.00", 0x0C},
        {2, kMakersLine, 0x0C},
        {3, "", 0x07},
        {4, "Enter the users name AS it appears on the BBS? Joe", 0x09},
        {5, "", 0x07},
        {6, " Please enter Joe's address. IE 1:234/56.7", 0x0A},
        {7, "? 1:234/56.7", 0x0A},
        {8, "", 0x07},
        {9, "Where is you Main OUTBOUND directory? d:\\mailer\\out", 0x0B},
        {10, "", 0x07},
        {11, "User Name:    Joe", 0x0D},
        {12, "Outbound:     D:\\MAILER\\OUT\\00EA0038.PNT\\", 0x0D},
        {13, "Hold File:    00000007.HLO", 0x0D},
        {14, "", 0x07},
        {15, "Is this OK? [Y/n]", 0x0D},
        {16, "", 0x07},
        {17, "Adding to POINTS.CTL...Done", 0x0D},
        {18, "", 0x07},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(RowText(terminal.screen, row.row), row.text);
        EXPECT_EQ(terminal.screen.CellAt(row.row, 1).attribute, row.attribute);
    }
    // Column 15 is the J of Joe, after the ten characters of "User Name:" and four blanks: the
    // value has the label's colour.
    EXPECT_EQ(terminal.screen.CellAt(11, 15).attribute, 0x0D);
    EXPECT_EQ(terminal.console.state.foreground, 7);
}

TEST(RegistrationDialogue, NStartsAgainFromClearedScreenAndEmptyNameEnds) {
    FakeTerminal terminal;
    // The n rejects the summary without a CR; the CR after it is then the second pass's empty
    // name.
    terminal.keyboard.Type("Joe\r1:2/3\rd:\\out\rn\r");
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    EXPECT_EQ(RowText(terminal.screen, 1), "Tavrenik TVRNK V1.00");
    EXPECT_EQ(RowText(terminal.screen, 4), "Enter the users name AS it appears on the BBS?");
    // The first pass had its address question on this row, so an empty row shows that the screen
    // was cleared.
    EXPECT_EQ(RowText(terminal.screen, 6), "");
    // The second pass cleared the screen in the summary's colour.
    EXPECT_EQ(terminal.screen.CellAt(20, 1).attribute, 0x0D);
    // The question stands on row 4; ending the answer moves to row 5 and the closing empty line to
    // row 6.
    EXPECT_EQ(terminal.console.state.cursorRow, 6);
    EXPECT_EQ(terminal.console.state.foreground, 7);
}

TEST(RegistrationDialogue, EmptyNameEndsWithEmptyLine) {
    FakeTerminal terminal;
    // A name of blanks alone counts as empty, though the blanks are still echoed: the expected
    // line has the prompt's own blank and these three.
    terminal.RedirectInput("   \r");
    terminal.RedirectOutput();
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    EXPECT_EQ(terminal.streams.output,
              std::string("Tavrenik TVRNK V1.00\r\n") + kMakersLine +
                  "\r\n\r\nEnter the users name AS it appears on the BBS?    \r\n\r\n");
}

TEST(RegistrationDialogue, AnyKeyButNAccepts) {
    const std::string kKeys[] = {"y", "Y", "\r", "\x1b", "\x03"};
    for (const auto& key : kKeys) {
        SCOPED_TRACE(static_cast<int>(key[0]));
        FakeTerminal terminal;
        // The key comes last with nothing after it, so the run must finish on that key alone.
        terminal.keyboard.Type("Joe\r1:2/3\rd:\\out\r" + key);
        EXPECT_EQ(terminal.Run(RunDialogue), 0);
        EXPECT_EQ(RowText(terminal.screen, 17), "Adding to POINTS.CTL...Done");
    }
    FakeTerminal terminal;
    terminal.keyboard.Type("Joe\r1:2/3\rd:\\out\r");
    // F1 is an extended key with no character to put in a typed string, so its event is queued
    // directly behind the typed answers.
    terminal.keyboard.keys.push_back(ExtendedKey(PcKey::F1));
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    EXPECT_EQ(RowText(terminal.screen, 17), "Adding to POINTS.CTL...Done");
}

// Answer files as a Windows editor writes them, with CR LF, are taken as written: the LF after
// the last answer's CR ends that line, so the confirmation is the next line's key. Files with CR
// alone read as before. A 1Ah byte is the end of the input.
TEST(RegistrationDialogue, RedirectedAnswersEndAsTheirFileSays) {
    // Net 2 and node 3 give 00020003. With no point in the address, the .HLO file stands directly
    // in the outbound directory, without a .PNT one.
    constexpr char kRecord[] = "Joe,D:\\OUT\\00020003.HLO\r\n";
    struct Case {
        const char* name;
        std::string input;
        bool registered;
        int passes;  // how many times the name question is asked
    };
    // Input that ends before the confirmation registers nothing and asks nothing again, unlike n,
    // which starts a second pass that the empty line ends. The y behind 1Ah is never read as the
    // key.
    const Case kCases[] = {
        {"CR LF, y", "Joe\r\n1:2/3\r\nd:\\out\r\ny\r\n", true, 1},
        {"CR LF, n, then the empty line", "Joe\r\n1:2/3\r\nd:\\out\r\nn\r\n", false, 2},
        {"CR LF, no key", "Joe\r\n1:2/3\r\nd:\\out\r\n", false, 1},
        {"CR alone, y", "Joe\r1:2/3\rd:\\out\ry", true, 1},
        {"CR alone, n, then the empty line", "Joe\r1:2/3\rd:\\out\rn\r", false, 2},
        {"1Ah as the key", "Joe\r1:2/3\rd:\\out\r\x1Ay", false, 1},
        {"CR LF, then 1Ah", "Joe\r\n1:2/3\r\nd:\\out\r\n\x1A", false, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        terminal.RedirectInput(c.input);
        terminal.RedirectOutput();
        EXPECT_EQ(terminal.Run(RunDialogue), 0);
        // The whole file is compared, so a record written twice fails too; without a registration
        // there must be no contents at all, not even empty ones.
        EXPECT_EQ(terminal.files.Contents("/bbs/POINTS.CTL"),
                  c.registered ? std::optional<std::string>(kRecord) : std::nullopt);
        const std::string& output = terminal.streams.output;
        int passes = 0;
        for (auto at = output.find("BBS?"); at != std::string::npos;
             at = output.find("BBS?", at + 1)) {
            ++passes;
        }
        EXPECT_EQ(passes, c.passes);
    }
}

}  // namespace
