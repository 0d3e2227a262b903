// The registration dialogue with the answers redirected: a typed address that cannot be read is
// rejected and asked again like one without a colon or a slash, and a valid one completes the pass.
#include "registration/registration_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_terminal.h"
#include "registration/dialogue_run.h"

namespace {

constexpr char kNameLine[] = "Enter the users name AS it appears on the BBS? Joe\r\n";
constexpr char kAddressLine[] = "\r\n Please enter Joe's address. IE 1:234/56.7\r\n";
constexpr char kRejected[] = "Not a Vaild FTN Address. Should like this Z:HHH/NNN(.PP)\r\n";

// What follows the address that was accepted, for 1:234/56.7 and d:\mailer\out.
constexpr char kAcceptedPass[] =
    "? 1:234/56.7\r\n"
    "\r\n"
    "Where is you Main OUTBOUND directory? d:\\mailer\\out\r\n"
    "\r\n"
    "User Name:    Joe\r\n"
    "Outbound:     D:\\MAILER\\OUT\\00EA0038.PNT\\\r\n"
    "Hold File:    00000007.HLO\r\n"
    "\r\n"
    "Is this OK? [Y/n]\r\n"
    "\r\n"
    "Adding to POINTS.CTL...Done\r\n"
    "\r\n";

std::string Answers(const std::string& badAddress) {
    return "Joe\r" + badAddress + "\r1:234/56.7\rd:\\mailer\\out\ry";
}

// The output after the name was answered.
std::string AfterName(const std::string& output) {
    auto at = output.find(kNameLine);
    return at == std::string::npos ? output : output.substr(at + sizeof kNameLine - 1);
}

// Each row's addresses are typed one after another, each rejected, before the valid one.
TEST(RegistrationDialogue, UnreadableAddressIsAskedAgainWithTheSameName) {
    const std::vector<std::vector<std::string>> kBadAddresses = {
        {"1:2"},                        // no slash
        {"5/4:3"},                      // slash before the colon
        {"1:2.5/3"},                    // dot before the slash
        {"1:1E39/2"},                   // beyond the single range
        {"1:2/3.70000%"},               // a type mark the point does not allow
        {"2147483648:1/2"},             // beyond the 32-bit range of the hexadecimal form
        {"5/4:3", "", "1:2/3.70000%"},  // rejections in a row, an empty answer among them
    };
    for (const auto& bad : kBadAddresses) {
        std::string typed;
        std::string expected;
        for (const std::string& address : bad) {
            typed += (typed.empty() ? "" : "\r") + address;
            expected += std::string(kAddressLine) + "? " + address + "\r\n" + kRejected;
        }
        expected += std::string(kAddressLine) + kAcceptedPass;
        SCOPED_TRACE(typed);
        FakeTerminal terminal;
        terminal.RedirectInput(Answers(typed));
        terminal.RedirectOutput();
        int status = terminal.Run(RunDialogue);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(AfterName(terminal.streams.output), expected);
    }
}

// On the screen the rejection is red and the address line after it light green again.
TEST(RegistrationDialogue, RejectionColours) {
    FakeTerminal terminal;
    terminal.RedirectInput(Answers("5/4:3"));
    EXPECT_EQ(terminal.Run(RunDialogue), 0);
    int row = 1;
    while (row <= terminal.screen.Rows() &&
           RowText(terminal.screen, row) !=
               "Not a Vaild FTN Address. Should like this Z:HHH/NNN(.PP)") {
        ++row;
    }
    ASSERT_LE(row, terminal.screen.Rows());
    EXPECT_EQ(RowText(terminal.screen, row - 1), "? 5/4:3");
    EXPECT_EQ(terminal.screen.CellAt(row, 1).attribute, 0x04);
    EXPECT_EQ(terminal.screen.CellAt(row, 56).attribute, 0x04);
    EXPECT_EQ(RowText(terminal.screen, row + 2), " Please enter Joe's address. IE 1:234/56.7");
    EXPECT_EQ(terminal.screen.CellAt(row + 2, 2).attribute, 0x0A);
    EXPECT_EQ(RowText(terminal.screen, row + 3), "? 1:234/56.7");
    EXPECT_EQ(terminal.screen.CellAt(row + 3, 1).attribute, 0x0A);
}

// In scripted use the break key (the terminal's Ctrl-C) breaks the run off wherever the input is
// waited for, in an answer and at the confirmation alike: "*Break*" on the screen after what was
// read, status 130, no record, and no wait for a key.
TEST(RegistrationDialogue, BreakWhileTheInputIsWaitedForEndsTheRunWithoutARecord) {
    struct Case {
        const char* name;
        std::size_t breakAfter;
        int row;
        const char* shown;
    };
    const std::string answers = "Jo\r1:2/3\rout\ry";
    const Case kCases[] = {
        {"in the name", 2, 4, "Enter the users name AS it appears on the BBS? Jo*Break*"},
        {"at the confirmation", answers.size() - 1, 16, "*Break*"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        terminal.RedirectInput(answers);
        terminal.streams.breakAfter = c.breakAfter;
        int status = terminal.Run(RunDialogue);
        EXPECT_EQ(status, 130);
        EXPECT_EQ(RowText(terminal.screen, c.row), c.shown);
        EXPECT_FALSE(terminal.files.Contents("/bbs/POINTS.CTL").has_value());
    }
}

}  // namespace
