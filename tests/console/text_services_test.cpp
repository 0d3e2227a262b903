// The text services: searching, cutting, upper-casing, comparing and joining texts.
#include "console/text_services.h"

#include <gtest/gtest.h>

#include <string_view>

#include "console/run_error.h"
#include "console/termination.h"

namespace {

// Checks the text services against tables of inputs and expected results. A service that can
// refuse its arguments runs inside a callable given to Attempt, which turns either a returned text
// or a thrown Termination into an Outcome, so one table can hold both successes and refusals. The
// cutting tests hand that Outcome to ExpectCut with their row; the searching and comparing tests
// call the service directly, with no refusal expected.
constexpr int kIllegalFunctionCall = static_cast<int>(ErrorNumber::IllegalFunctionCall);

// A text service's result, or the error number that ended the program.
struct Outcome {
    Text text;
    // 0 means that the service returned normally.
    int error = 0;
};

// The service must be called within the try block, so callers pass a lambda and not a finished
// result. Only Termination is caught; another exception leaves Attempt and fails the test. The
// check on kind is an EXPECT because the ASSERT forms return without a value, which a function
// returning Outcome cannot do.
template <typename Service>
Outcome Attempt(Service service) {
    try {
        return Outcome{service(), 0};
    } catch (const Termination& end) {
        EXPECT_EQ(end.kind, Termination::Kind::Error);
        return Outcome{"", static_cast<int>(end.error)};
    }
}

struct CutCase {
    std::string_view text;
    int start;  // MidPart only
    int count;
    // Must be empty in a row that expects an error, since Attempt gives an empty text for a
    // refusal and ExpectCut compares both fields.
    std::string_view result;
    int error = 0;
};

void ExpectCut(const CutCase& c, const Outcome& outcome) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << c.text << "\" from " << c.start << " for " << c.count);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.text, c.result);
}

TEST(FindText, GivesTheFirstPositionOfThePattern) {
    struct Case {
        std::string_view text;
        std::string_view pattern;
        // Counted from 1, with 0 for not found. An empty pattern is found at 1 in "abc" but gives
        // 0 in an empty text.
        int position;
    };
    constexpr Case kCases[] = {
        {"abc", "", 1},     {"", "", 0},       {"", "a", 0},          {"a:b:c", ":", 2},
        {"abc", "abcd", 0}, {"abc", "abc", 1}, {"abc", "C", 0},       {"abcabc", "ca", 3},
        {"aab", "ab", 2},   {"abc", "bc", 2},  {"ab\x80", "\x80", 3}, {"x/y", ":", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.pattern << "\" in \"" << c.text << "\"");
        EXPECT_EQ(FindText(Text(c.text), Text(c.pattern)), c.position);
    }
}

TEST(LeftPart, GivesTheFirstBytesAndRefusesANegativeCount) {
    constexpr CutCase kCases[] = {
        {"abc", 0, 0, ""},    {"abc", 0, 2, "ab"}, {"abc", 0, 3, "abc"},
        {"abc", 0, 5, "abc"}, {"", 0, 1, ""},      {"abc", 0, -1, "", kIllegalFunctionCall},
    };
    for (const auto& c : kCases) {
        ExpectCut(c, Attempt([&] { return LeftPart(Text(c.text), c.count); }));
    }
}

TEST(RightPart, GivesTheLastBytesAndRefusesANegativeCount) {
    constexpr CutCase kCases[] = {
        {"abc", 0, 0, ""},    {"abc", 0, 2, "bc"}, {"abc", 0, 3, "abc"},
        {"abc", 0, 5, "abc"}, {"", 0, 1, ""},      {"abc", 0, -1, "", kIllegalFunctionCall},
    };
    for (const auto& c : kCases) {
        ExpectCut(c, Attempt([&] { return RightPart(Text(c.text), c.count); }));
    }
}

// Start counts from 1. A start past the end gives an empty text, as 4 does in "abc", but a
// negative count is refused even there.
TEST(MidPart, GivesUpToCountBytesFromStart) {
    constexpr CutCase kCases[] = {
        {"abc", 1, 1, "a"},
        {"abc", 2, 5, "bc"},
        {"abc", 2, 1, "b"},
        {"abc", 3, 1, "c"},
        {"abc", 4, 1, ""},
        {"abc", 9, 0, ""},
        {"abc", 2, 0, ""},
        {"", 1, 1, ""},
        {"abc", 2, -1, "", kIllegalFunctionCall},
        {"abc", 0, 1, "", kIllegalFunctionCall},
        {"abc", -3, 1, "", kIllegalFunctionCall},
        {"abc", 0, -1, "", kIllegalFunctionCall},
        {"abc", 4, -1, "", kIllegalFunctionCall},
    };
    for (const auto& c : kCases) {
        ExpectCut(c, Attempt([&] { return MidPart(Text(c.text), c.start, c.count); }));
    }
}

TEST(UpperCase, CapitalisesTheAsciiLettersOnly) {
    EXPECT_EQ(UpperCase("d:\\mail\\out"), "D:\\MAIL\\OUT");
    // The bytes around a..z and A..Z, and bytes from 80h up, stay as they are.
    EXPECT_EQ(UpperCase("`az{@AZ[\x80\x81\xE1\xFF"), "`AZ{@AZ[\x80\x81\xE1\xFF");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(SameText, ComparesEveryByteWithCase) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    constexpr Case kCases[] = {
        {"", "", true},       {"abc", "abc", true}, {"abc", "ABC", false},
        {"ab", "abc", false}, {"abc", "ab", false}, {"a\x80", "a\x81", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.a << "\" and \"" << c.b << "\"");
        EXPECT_EQ(SameText(Text(c.a), Text(c.b)), c.same);
    }
}

TEST(JoinText, JoinsUpTo32767BytesAndRefusesMore) {
    EXPECT_EQ(JoinText("d:\\out", "\\0000FFFF.PNT"), "d:\\out\\0000FFFF.PNT");
    EXPECT_EQ(JoinText("", ""), "");

    Outcome full = Attempt([] { return JoinText(Text(32000, 'a'), Text(767, 'b')); });
    EXPECT_EQ(full.error, 0);
    EXPECT_EQ(TextLength(full.text), 32767);
    // Offset 31999, counted from 0, is the last 'a' and 32000 the first 'b', so this pair shows
    // the seam intact.
    EXPECT_EQ(full.text.substr(31999, 2), "ab");

    // 32000 + 768 is 32768, one byte over the limit.
    Outcome tooLong = Attempt([] { return JoinText(Text(32000, 'a'), Text(768, 'b')); });
    EXPECT_EQ(tooLong.error, kIllegalFunctionCall);
}

}  // namespace
