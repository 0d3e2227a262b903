// The address test and parse: separator positions, the four numbers, and the failures of a
// typed address that the services raise.
#include "registration/ftn_address.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/run_error.h"
#include "console/termination.h"

namespace {

// Checks how a typed address is read in two steps on one FtnAddress. The test step records where
// the colon and the slash stand and says whether both exist; the parse step adds the dot position
// and fills the four numbers, or throws a Termination. TestAndParse runs both and turns the throw
// into a return value, so a case can still look at the address after a failure. One table covers
// positions and values, the other which error wins when several pieces are bad.
constexpr int kNoError = 0;
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kTypeMismatch = 13;

// Tests and parses text; the end it raised, if any.
std::optional<Termination> TestAndParse(FtnAddress& address, const Text& text) {
    // Comes first because this call stores the colon and slash positions in address. It is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(IsFtnAddress(address, text));
    try {
        ParseFtnAddress(address, text);
    } catch (const Termination& end) {
        return end;
    }
    return std::nullopt;
}

TEST(IsFtnAddress, NeedsColonAndSlashInAnyOrder) {
    struct Case {
        const char* text;
        bool answer;
        float colonPos;
        float slashPos;  // left at 0 when there is no colon
    };
    // Positions count from 1, and the first colon wins: "x::/y" gives 2. "5/4:3" passes with the
    // slash at 2 and the colon at 4, so the wrong order is left for the parse to reject.
    constexpr Case kCases[] = {
        {"", false, 0, 0},    {"1:2", false, 2, 0},       {"1/2", false, 0, 0},
        {"1.2", false, 0, 0}, {"1:234/56.7", true, 2, 6}, {"5/4:3", true, 4, 2},
        {":/", true, 1, 2},   {"x::/y", true, 2, 4},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        FtnAddress address;
        EXPECT_EQ(IsFtnAddress(address, c.text), c.answer);
        EXPECT_EQ(address.colonPos, c.colonPos);
        EXPECT_EQ(address.slashPos, c.slashPos);
    }
}

TEST(ParseFtnAddress, PositionsAndNumbers) {
    struct Case {
        const char* text;
        float colonPos, slashPos, dotPos;
        float zone, net, node, point;
        int error;
    };
    // Without a dot, dotPos is the length of the text: 8 for "1:234/56", whose node is still 56. A
    // piece is read as far as it makes a number, so the net of "1:2:3/4" is "2:3" and gives 2,
    // while "z:n/x" gives zeros. The first dot separates, which makes the point of "1:2/3.4.5"
    // 4.5.
    constexpr Case kCases[] = {
        {"1:234/56.7", 2, 6, 9, 1, 234, 56, 7, kNoError},
        {"1:234/56", 2, 6, 8, 1, 234, 56, 0, kNoError},
        {"1:234/56.", 2, 6, 9, 1, 234, 56, 0, kNoError},
        {":/", 1, 2, 2, 0, 0, 0, 0, kNoError},
        {"1:2:3/4", 2, 6, 7, 1, 2, 4, 0, kNoError},
        {"1:2/3/4", 2, 4, 7, 1, 2, 3, 0, kNoError},
        {"1:2/3.4.5", 2, 4, 6, 1, 2, 3, 4.5f, kNoError},
        {"1:2/3.-4", 2, 4, 6, 1, 2, 3, -4, kNoError},
        {"-1:2/3", 3, 5, 6, -1, 2, 3, 0, kNoError},
        {"z:n/x", 2, 4, 5, 0, 0, 0, 0, kNoError},
        {"1:&H10/2", 2, 7, 8, 1, 16, 2, 0, kNoError},
        {"2:16777217/1", 2, 11, 12, 2, 16777216, 1, 0, kNoError},  // the nearest single
        {"5/4:3", 4, 2, 5, 0, 0, 0, 0, kIllegalFunctionCall},
        {"1:2.5/3", 2, 6, 4, 0, 0, 0, 0, kIllegalFunctionCall},
        {"1.5:2/3", 4, 6, 2, 0, 0, 0, 0, kIllegalFunctionCall},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        FtnAddress address;
        auto end = TestAndParse(address, c.text);
        // The positions are compared before the error branch because they must be right even when
        // the parse fails: "1:2.5/3" still reports its dot at 4 and its slash at 6.
        EXPECT_EQ(address.colonPos, c.colonPos);
        EXPECT_EQ(address.slashPos, c.slashPos);
        EXPECT_EQ(address.dotPos, c.dotPos);
        // The zeros in the rows that expect an error are only fillers; the numbers are not
        // compared after a failure.
        if (c.error != kNoError) {
            EXPECT_TRUE(end.has_value() && end->kind == Termination::Kind::Error &&
                        static_cast<int>(end->error) == c.error);
            continue;
        }
        if (end.has_value()) {
            ADD_FAILURE() << "ended with error " << static_cast<int>(end->error);
            continue;
        }
        EXPECT_EQ(address.zone, c.zone);
        EXPECT_EQ(address.net, c.net);
        EXPECT_EQ(address.node, c.node);
        EXPECT_EQ(address.point, c.point);
    }
}

// The pieces are read net, node, point, zone; the first one that fails decides the error.
TEST(ParseFtnAddress, FirstFailingPieceDecides) {
    struct Case {
        const char* text;
        int error;
    };
    // Pairs of bad pieces show the order: in "1E39:2/3.70000%" the point's type mismatch hides the
    // zone's overflow, and swapping the two swaps the error. A slash before the colon fails ahead
    // of any piece, as in "5/70000%:3", but a dot before the slash only after the net was read, as
    // in "1:70000%.5/3".
    constexpr Case kCases[] = {
        {"1:1E39/2", kOverflow},
        {"1:9999999999999999999999999999999999999999/2", kOverflow},
        {"1:1E400/2", kOverflow},
        {"1:2/3.70000%", kTypeMismatch},
        {"99999%:1/2", kTypeMismatch},
        {"5/70000%:3", kIllegalFunctionCall},
        {"1:70000%.5/3", kTypeMismatch},
        {"1:70000%/1E39", kTypeMismatch},
        {"1:1E39/70000%", kOverflow},
        {"1:2/70000%.1E39", kTypeMismatch},
        {"1:2/1E39.70000%", kOverflow},
        {"1E39:2/3.70000%", kTypeMismatch},
        {"70000%:2/3.1E39", kOverflow},
        {"1E39:2/3", kOverflow},
        {"3000000000&:2/3", kTypeMismatch},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        FtnAddress address;
        auto end = TestAndParse(address, c.text);
        // Skips the checks below, which would otherwise read an empty optional.
        if (!end.has_value()) {
            ADD_FAILURE() << "accepted";
            continue;
        }
        EXPECT_EQ(end->kind, Termination::Kind::Error);
        EXPECT_EQ(static_cast<int>(end->error), c.error);
    }
}

}  // namespace
