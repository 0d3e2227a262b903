// The number conversions: hexadecimal digits, the single, rounding to integers and comparing.
#include "console/number_services.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "console/run_error.h"
#include "console/termination.h"

namespace {

// Table-driven checks of the number conversions. A table row holds an input, the expected value
// and, where the conversion can fail, an error number that defaults to 0. ErrorOf turns the
// Termination that a failing conversion throws into that number, so good and failing rows run
// through the same loop. The conversion is passed as a lambda that assigns to a local, which keeps
// its initial 0 when the conversion throws.
constexpr int kOverflow = static_cast<int>(ErrorNumber::Overflow);

// The error number that a conversion ended the program with, 0 when it gave a result.
template <typename Conversion>
int ErrorOf(Conversion conversion) {
    // Only Termination is caught, so an exception of another type leaves ErrorOf and fails the
    // test. The check of the kind does not stop the function, and the error number is still
    // returned for the caller to compare.
    try {
        conversion();
    } catch (const Termination& end) {
        EXPECT_EQ(end.kind, Termination::Kind::Error);
        return static_cast<int>(end.error);
    }
    return 0;
}

TEST(HexDigits, WritesTheThirtyTwoBitPatternWithoutLeadingZeros) {
    struct Case {
        std::int32_t value;
        const char* digits;
    };
    // Negative values show as their two's complement pattern: -16 is 2^32 - 16, which gives
    // FFFFFFF0. Zero keeps one digit instead of becoming an empty text.
    constexpr Case kCases[] = {
        {0, "0"},
        {10, "A"},
        {255, "FF"},
        {4096, "1000"},
        {0x7FFFFFFF, "7FFFFFFF"},
        {-1, "FFFFFFFF"},
        {INT32_MIN, "80000000"},
        {-16, "FFFFFFF0"},
        {0x0ABCDEF0, "ABCDEF0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HexDigits(c.value), c.digits);
    }
}

TEST(StoreSingle, RoundsToNearestEvenAndOverflowsOnlyWhenTheRoundedValueDoes) {
    struct Case {
        double value;
        float single;
        int error = 0;
    };
    // Singles next to 1 are 2^-23 apart, so 0x1.000001p+0 lies halfway between 1 and 0x1.000002p+0
    // and goes to 1, whose last bit is even. 0x1.000003p+0 is halfway too and goes up to
    // 0x1.000004p+0. The same rule makes 0x1.ffffffp+127 round to 2^128, which no single holds,
    // hence the overflow.
    constexpr Case kCases[] = {
        {1E39, 0, kOverflow},
        {-1E39, 0, kOverflow},
        {0x1.fffffep+127, 0x1.fffffep+127f},
        // Above the largest single but below the halfway point: rounds down to it.
        {0x1.fffffefffffffp+127, 0x1.fffffep+127f},
        {-0x1.fffffefffffffp+127, -0x1.fffffep+127f},
        {0x1.ffffffp+127, 0, kOverflow},
        {INFINITY, 0, kOverflow},
        {0x1.000001p+0, 1.0f},
        {0x1.000003p+0, 0x1.000004p+0f},
        {0x1.0000010000001p+0, 0x1.000002p+0f},
        {2147483647.0, 2147483648.0f},
        {0.1, 0x1.99999ap-4f},
        // Too small for a normal single: subnormal or zero, without error.
        {1E-40, 0x1.16c2p-133f},
        {0x1p-149, 0x1p-149f},
        {0x1p-150, 0.0f},
        {0x1.8p-150, 0x1p-149f},
        {-0x1p-151, -0.0f},
        {1E-50, 0.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        float single = 0;
        EXPECT_EQ(ErrorOf([&] { single = StoreSingle(c.value); }), c.error);
        if (c.error == 0) {
            // The bits are compared because == takes -0.0 and 0.0 as equal, and the row for
            // -0x1p-151 must keep its sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(single), std::bit_cast<std::uint32_t>(c.single))
                << std::hexfloat << single;
        }
    }
}

TEST(RoundToInt16, RoundsTiesToEvenAndOverflowsOutsideTheRange) {
    struct Case {
        double value;
        std::int16_t result;
        int error = 0;
    };
    // The range is checked after rounding: -32768.5 is a tie that goes to the even -32768 and
    // fits, while 32767.5 goes to 32768 and overflows. The neighbours of 2.5 show that a value
    // just off the tie goes to the nearer integer.
    constexpr Case kCases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-0.49, 0},
        {32767.4, 32767},
        {-32768.5, -32768},
        {32767.5, 0, kOverflow},
        {-32768.51, 0, kOverflow},
        {40000, 0, kOverflow},
        {NAN, 0, kOverflow},
        {-INFINITY, 0, kOverflow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        std::int16_t result = 0;
        EXPECT_EQ(ErrorOf([&] { result = RoundToInt16(c.value); }), c.error);
        // Checked for failing rows too: their expected 0 is the initial value, left alone because
        // the throw comes before the assignment.
        EXPECT_EQ(result, c.result);
    }
}

TEST(RoundToInt32, RoundsTiesToEvenAndOverflowsOutsideTheRange) {
    struct Case {
        double value;
        std::int32_t result;
        int error = 0;
    };
    // At the upper end 2147483646.5 goes down to the even 2147483646, but 2147483647.5 goes up to
    // 2^31 and overflows. At the lower end -2147483648.5 goes to the even INT32_MIN and still
    // fits.
    constexpr Case kCases[] = {
        {2.5, 2},
        {-7.5, -8},
        {2147483646.5, 2147483646},
        {-2147483648.5, INT32_MIN},
        {2147483520.0f, 2147483520},  // the largest single below 2^31
        {1E10, 0, kOverflow},
        {2147483647.5, 0, kOverflow},
        {2147483648.0f, 0, kOverflow},
        {-2147483649.5, 0, kOverflow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        std::int32_t result = 0;
        EXPECT_EQ(ErrorOf([&] { result = RoundToInt32(c.value); }), c.error);
        EXPECT_EQ(result, c.result);
    }
}

TEST(CompareNumbers, OrdersByValueWithBothZerosEqual) {
    struct Case {
        double a;
        double b;
        int order;
    };
    // The result is exactly -1, 0 or 1. The smallest subnormals, 0x1p-1074 of a double and
    // 0x1p-149 of a single, must still differ from zero, so a comparison with a tolerance would
    // fail here.
    constexpr Case kCases[] = {
        {1, 2, -1},     {2, 1, 1},      {-1, -2, 1},           {3, 3, 0},
        {0.0, -0.0, 0}, {-0.0, 0.0, 0}, {-0x1p-1074, 0.0, -1}, {0x1p-149, 0.0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
        EXPECT_EQ(CompareNumbers(c.a, c.b), c.order);
    }
}

}  // namespace
