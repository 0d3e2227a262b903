// The item scan of a typed line: one item, or a refusal.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "console/prompted_input.h"

namespace {

// Runs ScanTextItem over typed lines and compares the item it gives, or the empty optional by
// which it refuses a line.
TEST(ScanTextItem, GivesTheOneItemOrRefuses) {
    struct Case {
        std::string_view line;
        std::optional<std::string_view> item;
    };
    // A quote counts only as the first character after leading white space. It then protects
    // commas and blanks up to the closing quote, or to the end of the line without one. Behind a
    // closing quote only blanks may follow. Unquoted items lose trailing blanks but keep a
    // trailing tab.
    constexpr Case kCases[] = {
        {"", ""},
        {"   ", ""},
        {"\"\"", ""},
        {"  \"\"  ", ""},
        {"Joe", "Joe"},
        {"  Joe Smith  ", "Joe Smith"},
        {"\t\n Joe", "Joe"},
        {"Joe\t", "Joe\t"},
        {"Jo\"e", "Jo\"e"},
        {"Smith, Joe", std::nullopt},
        {"Joe,", std::nullopt},
        {",", std::nullopt},
        {"Jo\"e, x\"", std::nullopt},
        {"\"Smith, Joe\"", "Smith, Joe"},
        {"  \"  a  \"  ", "  a  "},
        {"\"Smith, Joe  ", "Smith, Joe  "},
        {"\"", ""},
        {"\"Joe\" x", std::nullopt},
        {"\"Joe\",", std::nullopt},
        {"\"Joe\"\"", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        std::optional<Text> item = ScanTextItem(Text(c.line));
        // Stops the test on a mismatch, so c.item is never dereferenced while empty.
        ASSERT_EQ(item.has_value(), c.item.has_value());
        if (item) {
            EXPECT_EQ(*item, *c.item);
        }
    }
}

}  // namespace
