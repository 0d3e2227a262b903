// The extended format in integers: rounding cases worked out exactly, on every processor; and,
// where long double is that format (the PC's floating-point unit), random operands against it.
#include "console/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

void ExpectSame(ExtendedFloat actual, ExtendedFloat expected) {
    EXPECT_EQ(actual.significand, expected.significand) << std::hex << actual.significand;
    EXPECT_EQ(actual.exponent, expected.exponent);
}

struct OperationCase {
    ExtendedFloat a;
    ExtendedFloat b;
    ExtendedFloat result;
};

TEST(ExtendedFloat, ProductsRoundToNearestTiesToEven) {
    const OperationCase kCases[] = {
        {{~std::uint64_t{0}, 0}, {~std::uint64_t{0}, 0}, {0xFFFFFFFFFFFFFFFEu, 1}},  // top bit 127
        {{kTop + 1, 0}, {0xC000000000000000u, 0}, {0xC000000000000002u, 0}},  // a tie, odd: up
        {{kTop + 1, 5}, {kTop + 3, -9}, {kTop + 4, -4}},                      // top bit 126
        {{0xC000000000000001u, 100}, {0xAAAAAAAAAAAAAAABu, -200}, {kTop + 1, -99}},
    };
    for (const OperationCase& c : kCases) {
        SCOPED_TRACE(c.a.significand);
        ExpectSame(ExtendedProduct(c.a, c.b), c.result);
    }
}

TEST(ExtendedFloat, QuotientsRoundToNearest) {
    const OperationCase kCases[] = {
        {{kTop, 0}, {0xC000000000000000u, 0}, {0xAAAAAAAAAAAAAAABu, -1}},  // 2/3, rounded up
        {{0xC000000000000000u, 3}, {kTop, 0}, {0xC000000000000000u, 3}},   // exact
        {{kTop + 1, 0}, {~std::uint64_t{0}, 0}, {kTop + 2, -1}},
        {{~std::uint64_t{0}, 0}, {kTop + 1, 0}, {0xFFFFFFFFFFFFFFFDu, 0}},  // remainder near b
    };
    for (const OperationCase& c : kCases) {
        SCOPED_TRACE(c.a.significand);
        ExpectSame(ExtendedQuotient(c.a, c.b), c.result);
    }
}

TEST(ExtendedFloat, ConversionToDoubleRoundsOnceAndKeepsSubnormals) {
    struct Case {
        ExtendedFloat x;
        double value;
    };
    const Case kCases[] = {
        {{kTop + 0x400, 0}, 0x1p+0},                   // a tie, even: down
        {{kTop + 0xC00, 0}, 0x1.0000000000002p+0},     // a tie, odd: up
        {{kTop + 0x401, 0}, 0x1.0000000000001p+0},     // above the tie
        {{kTop, -1023}, 0x0.8p-1022},                  // subnormal, exact
        {{kTop + 0x800, -1030}, 0x0.01p-1022},         // subnormal, the low bits dropped
        {{~std::uint64_t{0}, -1023}, 0x1p-1022},       // rounded up to the smallest normal
        {{kTop, -1075}, 0.0},                          // half the smallest subnormal: even
        {{kTop + 1, -1075}, 0x0.0000000000001p-1022},  // just above it
        {{kTop, -1076}, 0.0},                          // far below
        {{~std::uint64_t{0}, 1022}, 0x1p+1023},        // rounded up into the next binade
        {{}, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(c.x)),
                  std::bit_cast<std::uint64_t>(c.value));
    }
}

TEST(ExtendedFloat, ComparesByExponentThenSignificand) {
    EXPECT_TRUE(ExtendedAtLeast({kTop, 5}, {~std::uint64_t{0}, 4}));
    EXPECT_FALSE(ExtendedAtLeast({~std::uint64_t{0}, 4}, {kTop, 5}));
    EXPECT_TRUE(ExtendedAtLeast({kTop + 1, 5}, {kTop + 1, 5}));
    EXPECT_FALSE(ExtendedAtLeast({kTop, 5}, {kTop + 1, 5}));
    EXPECT_TRUE(ExtendedAtLeast({kTop, -900}, {}));
    EXPECT_FALSE(ExtendedAtLeast({}, {kTop, -900}));
    ExpectSame(ExtendedFromInteger(1), {kTop, 0});
    ExpectSame(ExtendedFromInteger(999999999999999999u), {999999999999999999u << 4, 59});
}

// Random operands against the PC's floating-point unit, bit for bit.
long double AsLongDouble(ExtendedFloat x) {
    return std::ldexp(static_cast<long double>(x.significand), x.exponent - 63);
}

ExtendedFloat FromLongDouble(long double value) {
    int exponent = 0;
    long double fraction = std::frexp(value, &exponent);
    return ExtendedFloat{static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 1};
}

TEST(ExtendedFloat, AgreesWithTheFloatingPointUnitsExtendedFormat) {
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the extended format here";
    }
    std::mt19937_64 random(20260101);
    std::uniform_int_distribution<int> exponents(-1200, 1100);
    auto operand = [&] { return ExtendedFloat{random() | kTop, exponents(random)}; };
    for (int i = 0; i < 20000; ++i) {
        ExtendedFloat a = operand();
        ExtendedFloat b = operand();
        if (i % 4 == 0) {
            b.significand = (a.significand & ~std::uint64_t{0xFFFF}) | (random() & 0xFFFF);
        }
        SCOPED_TRACE(testing::Message() << std::hex << a.significand << " " << b.significand);
        ExpectSame(ExtendedProduct(a, b), FromLongDouble(AsLongDouble(a) * AsLongDouble(b)));
        ExpectSame(ExtendedQuotient(a, b), FromLongDouble(AsLongDouble(a) / AsLongDouble(b)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(a)),
                  std::bit_cast<std::uint64_t>(static_cast<double>(AsLongDouble(a))));
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

}  // namespace
