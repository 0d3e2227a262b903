// The key poll of the confirmation: a waiting key as a short text, a wait in the kernel while none
// comes, and redirected standard input byte by byte.
#include "console/poll_key.h"

#include <gtest/gtest.h>

#include <string_view>

#include "fakes/fake_terminal.h"

namespace {

using namespace std::string_view_literals;

TEST(PollKey, GivesTheWaitingKeyAsText) {
    struct Case {
        std::string_view keys;
        std::string_view result;
        std::size_t keysLeft;
        std::size_t sleeps;
    };
    constexpr Case kCases[] = {
        {"", ""sv, 0, 1},           {"n", "n"sv, 0, 0},         {"ny", "n"sv, 1, 0},
        {"{F1}", "\0\x3B"sv, 0, 0}, {"{Up}", "\0\x48"sv, 0, 0}, {"{AltF12}", "\0\x8C"sv, 0, 0},
        {"{Enter}", "\r"sv, 0, 0},  {"{Esc}", "\x1B"sv, 0, 0},  {"{BS}", "\b"sv, 0, 0},
        {"{^C}", "\x03"sv, 0, 0},   {"{Break}", ""sv, 0, 0},    {"{Break}y", "y"sv, 0, 0},
        {"{x01}y", ""sv, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        FakeTerminal terminal;
        terminal.Start();
        terminal.keyboard.Press(c.keys);
        terminal.screen.SetCursorVisible(true);
        EXPECT_EQ(PollKey(terminal.console), c.result);
        EXPECT_EQ(terminal.keyboard.keys.size(), c.keysLeft);
        EXPECT_EQ(terminal.keyboard.waitTimeouts.size(), c.sleeps);
        EXPECT_FALSE(terminal.screen.Grid().CursorVisible());
        EXPECT_EQ(RowText(terminal.screen, 1), "");
        EXPECT_EQ(terminal.presenter.bells, 0);
        EXPECT_EQ(terminal.streams.output, "");
    }
}

// The confirmation loop calls the poll without a pause; the wait for a key keeps it off the
// processor, with no time limit that would wake it while nothing comes.
TEST(PollKey, WaitsWithoutTimeLimitWhenNoKeyWaitsAndWakesForAKey) {
    struct Case {
        std::string_view typedLater;
        std::string_view result;
    };
    constexpr Case kCases[] = {{"", ""}, {"n", "n"}, {"{F12}", "\0\x86"sv}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typedLater);
        FakeTerminal terminal;
        terminal.Start();
        terminal.keyboard.PressLater(c.typedLater);
        int flushes = terminal.presenter.presents;
        EXPECT_EQ(PollKey(terminal.console), c.result);
        ASSERT_EQ(terminal.keyboard.waitTimeouts.size(), 1u);
        EXPECT_LT(terminal.keyboard.waitTimeouts[0], 0);
        EXPECT_GT(terminal.presenter.presents, flushes);
    }
}

TEST(PollKey, RedirectedInputGivesEachByteAndItsEndEndsTheProgram) {
    FakeTerminal terminal;
    terminal.RedirectInput(std::string("n\0\r", 3));
    std::vector<Text> polled;
    int status = terminal.Run([&](Console& console) {
        for (;;) {
            polled.push_back(PollKey(console));
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(polled, (std::vector<Text>{"n", Text(1, '\0'), "\r"}));
    EXPECT_EQ(terminal.streams.output, "");
    EXPECT_EQ(RowText(terminal.screen, 1), "");
    EXPECT_TRUE(terminal.keyboard.waitTimeouts.empty());
}

// At the confirmation a 1Ah byte ends the input as its end does: a normal end, nothing more read.
TEST(PollKey, RedirectedEndOfFileMarkEndsTheProgram) {
    FakeTerminal terminal;
    terminal.RedirectInput("\x1Ay");
    std::vector<Text> polled;
    int status = terminal.Run([&](Console& console) {
        for (;;) {
            polled.push_back(PollKey(console));
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(polled.empty());
    EXPECT_EQ(terminal.streams.inputRead, 1u);
}

}  // namespace
