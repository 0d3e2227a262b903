// NumberPrefix: the decimal and radix forms, blanks, type marks, the scan window and the range,
// and random decimal texts against an exact rational reference.
#include "console/number_prefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_error.h"
#include "console/termination.h"

namespace {

constexpr int kOverflow = static_cast<int>(ErrorNumber::Overflow);
constexpr int kTypeMismatch = static_cast<int>(ErrorNumber::TypeMismatch);

struct Case {
    std::string_view text;
    double value;
    int error = 0;  // the error number that ends the program, 0 for none
};

std::string Describe(double value) {
    std::ostringstream out;
    out << std::setprecision(17) << value << " (" << std::hexfloat << value << ")";
    return out.str();
}

// The value is compared bit for bit, so that -0 and +0 differ.
void ExpectReads(const Text& text, double value, int error) {
    try {
        double read = NumberPrefix(text);
        EXPECT_EQ(error, 0) << "read " << Describe(read) << " instead of failing";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value))
            << "read " << Describe(read) << ", expected " << Describe(value);
    } catch (const Termination& end) {
        EXPECT_EQ(end.kind, Termination::Kind::Error);
        EXPECT_EQ(static_cast<int>(end.error), error);
    }
}

void ExpectCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << "text \"" << c->text << "\"");
        ExpectReads(Text(c->text), c->value, c->error);
    }
}

template <std::size_t N>
void ExpectCases(const Case (&cases)[N]) {
    ExpectCases(cases, cases + N);
}

TEST(NumberPrefix, ReadsTheNumberThatTheTextBeginsWith) {
    constexpr Case kCases[] = {
        {"1:234/56.7", 1},
        {" 12", 12},
        {"1 2", 12},
        {"12abc", 12},
        {"-5", -5},
        {"+ 7", 7},
        {"", 0},
        {"abc", 0},
        {"234/", 234},
        {"56.", 56},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1D2", 100},
        {"12E", 12},
        {"12Ex", 12},
        {"1e+", 1},
        {"1-5", 1},
        {"007", 7},
        {"-0", 0},
        {"-", 0},
        {".", 0},
        {"-.E5", 0},
        {"+-5", 0},
        {"&H10", 16},
        {"&h1f", 31},
        {"&O17", 15},
        {"&17", 15},
        {"&18", 1},
        {"&H", 0},
        {"&HFFFF", -1},
        {"&H-10", -16},
        {"12%", 12},
        {"12 %", 12},
        {"40000%", 0, kTypeMismatch},
        {"1.5%", 0, kTypeMismatch},
        {"%", 0, kTypeMismatch},
        {"12#", 12},
        {"12!", 12},
        {"3000000000&", 0, kTypeMismatch},
        {"1E308", 1E308},
        {"1E309", 0, kOverflow},
        {"1E-400", 0},
    };
    ExpectCases(kCases);
}

TEST(NumberPrefix, BlanksAreIgnoredAnywhereInsideTheDecimalForm) {
    constexpr Case kCases[] = {
        {"- 5", -5},
        {"1 E 3", 1000},
        {" \t\n12", 12},
        {"\r12", 12},
        {"1\r2", 12},
        {"-\r\n5", -5},
        {"1\t.\n5", 1.5},
        {"1 2 3 . 4 5", 123.45},
        {"1 e - 2", 0.01},
        {"1E3 4", 1E34},
        {"12 E", 12},
        {"1 -5", 1},
        // No blanks inside the radix form; a carriage return before "&" makes it a decimal form
        // without digits whose type mark is "&".
        {"& H10", 0},
        {"&H 10", 0},
        {"&H1 0", 1},
        {" \t\n&H10", 16},
        {"\r&H10", 0, kTypeMismatch},
    };
    ExpectCases(kCases);
}

TEST(NumberPrefix, TypeMarksAllowOnlyNumbersThatFitThem) {
    constexpr Case kCases[] = {
        {"1.5#", 1.5},
        {"1E3!", 1000},
        {"12&", 12},
        {"32767%", 32767},
        {"-32768%", -32768},
        {"- 1 2 %", -12},
        {"00000000000000000000012%", 12},
        {"-0%", 0},
        {"32768%", 0, kTypeMismatch},
        {"-32769%", 0, kTypeMismatch},
        {"12.%", 0, kTypeMismatch},
        {"1E2%", 0, kTypeMismatch},
        {"1E%", 0, kTypeMismatch},
        {"-%", 0, kTypeMismatch},
        {"2147483647&", 2147483647},
        {"-2147483648&", -2147483648.0},
        {"2147483648&", 0, kTypeMismatch},
        {"-2147483649&", 0, kTypeMismatch},
        {"1.0&", 0, kTypeMismatch},
        {".&", 0, kTypeMismatch},
        // Only the character at which the number ends is a type mark.
        {"12x%", 12},
        {"12%x", 12},
        {"12#%", 12},
        // The value is computed, and can overflow, before its type mark is examined.
        {"1E999%", 0, kOverflow},
    };
    ExpectCases(kCases);
}

TEST(NumberPrefix, RadixFormsReadThirtyTwoBitsThenSixteen) {
    constexpr Case kCases[] = {
        {"&o17", 15},
        {"&", 0},
        {"&HaBc", 2748},
        {"&+17", 15},
        {"&-1", -1},
        {"&H--1", 0},
        {"&H1G", 1},
        {"&O8", 0},
        {"&O777", 511},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0},
        {"&H-FFFF", -65535},
        {"&H-FFFFFFFF", 1},
        {"&O37777777777", -1},
        {"&HFFFF&", 65535},
        {"&H7FFFFFFF&", 2147483647},
        {"&H-80000000&", -2147483648.0},
        {"&H&", 0},
        {"&HFFFFFFFF&", 0, kTypeMismatch},
        {"&H-80000001&", 0, kTypeMismatch},
        {"&HFFFF%", -1},
        {"&H7FFF%", 32767},
        {"&H%", 0},
        {"&H10000%", 0, kTypeMismatch},
        {"&H1#", 1},
        {"&H1!", 1},
        // Digits beyond 32 bits push the highest ones out; with the & mark the value is too large.
        {"&H100000010", 16},
        {"&H123456789", 591751049},
        {"&O40000000000", 0},
        {"&H100000001%", 1},
        {"&H100000010&", 0, kTypeMismatch},
    };
    ExpectCases(kCases);
}

TEST(NumberPrefix, RangeEdgesAndRounding) {
    constexpr Case kCases[] = {
        {"1.7976931348623157E308", 0x1.fffffffffffffp+1023},
        // 2^1024 - 2^970 is 1.797693134862315807937...E308.
        {"179769313486231580E291", 0x1.fffffffffffffp+1023},
        {"179769313486231581E291", 0, kOverflow},
        {"-179769313486231581E291", 0, kOverflow},
        {"1.79769313486231580794E308", 0x1.fffffffffffffp+1023},
        {"1E99999", 0, kOverflow},
        {"0E99999", 0},
        {"-0.000E-99999", 0},
        {"1E-99999", 0},
        {"-1E-400", -0.0},
        {"2.2250738585072014E-308", 0x1p-1022},
        {"1E-310", 1E-310},
        {"5E-324", 0x1p-1074},
        {"-5E-324", -0x1p-1074},
        {"2E-324", 0},
        // Exactly between two doubles: ties to even.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740995", 9007199254740996.0},
        {"-9007199254740993", -9007199254740992.0},
        {"4503599627370496.5", 4503599627370496.0},
        {"4503599627370497.5", 4503599627370498.0},
        // Digits beyond the 18th significant one are zeros, not rounded: still a tie.
        {"9007199254740993.001", 9007199254740992.0},
        {"9007199254740993.0001", 9007199254740992.0},
        {"9223372036854789129", 9223372036854788096.0},
        {"000009007199254740993.0001", 9007199254740992.0},
        // Exact doubles.
        {"2.98023223876953125E-8", 0x1p-25},
        {"0.000000059604644775390625", 0x1p-24},
        {"1E22", 1E22},
        {"2251799813685248.5", 2251799813685248.5},
        {"0.000000000000000000000000000000000000001E39", 1},
        {"100000000000000000000000000000E-29", 1},
    };
    ExpectCases(kCases);
}

TEST(NumberPrefix, ScanWindowHolds255Characters) {
    struct WindowCase {
        std::string_view head;
        std::size_t fill;  // characters of fillChar between head and tail
        char fillChar;
        std::string_view tail;
        double value;
        int error = 0;
    };
    constexpr WindowCase kCases[] = {
        {"1", 253, ' ', "2", 12},    {"1", 254, ' ', "2", 1},
        {"   1", 253, ' ', "2", 12},  // leading blanks are not counted
        {"\r1", 252, ' ', "2", 12},   // a carriage return is
        {"\r1", 253, ' ', "2", 1},   {"1E", 252, ' ', "5", 100000},
        {"1E", 253, ' ', "5", 1},    {"1.5", 251, ' ', "%", 0, kTypeMismatch},
        {"1.5", 252, ' ', "%", 1.5}, {"&H", 254, '0', "1", 1},
        {"&H", 255, '0', "1", 0},    {"&", 254, '0', "1", 1},
        {"&", 255, '0', "1", 0},     {"&H-", 253, '0', "1", -1},
        {"&H-", 254, '0', "1", 0},   {"&H", 254, '0', "1&", 1},
    };
    for (const auto& c : kCases) {
        Text text = Text(c.head) + Text(c.fill, c.fillChar) + Text(c.tail);
        SCOPED_TRACE(testing::Message() << "\"" << c.head << "\", " << c.fill << " of '"
                                        << c.fillChar << "', \"" << c.tail << "\"");
        ExpectReads(text, c.value, c.error);
    }
}

// A non-negative integer of any size for the exact reference: 32-bit limbs, the lowest first,
// without high zero limbs.
using BigNumber = std::vector<std::uint32_t>;

void MultiplyAdd(BigNumber& n, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (auto& limb : n) {
        std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        n.push_back(static_cast<std::uint32_t>(carry));
    }
}

std::uint32_t DivideSmall(BigNumber& n, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto limb = n.rbegin(); limb != n.rend(); ++limb) {
        std::uint64_t part = (remainder << 32) | *limb;
        *limb = static_cast<std::uint32_t>(part / divisor);
        remainder = part % divisor;
    }
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
    return static_cast<std::uint32_t>(remainder);
}

void ShiftLeft(BigNumber& n, int bits) {
    if (n.empty()) {
        return;
    }
    n.insert(n.begin(), static_cast<std::size_t>(bits / 32), 0);
    int rest = bits % 32;
    if (rest == 0) {
        return;
    }
    std::uint32_t carry = 0;
    for (auto& limb : n) {
        std::uint32_t out = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = out;
    }
    if (carry != 0) {
        n.push_back(carry);
    }
}

int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

BigNumber FromDecimal(std::string_view digits) {
    BigNumber n;
    for (char c : digits) {
        MultiplyAdd(n, 10, static_cast<std::uint32_t>(c - '0'));
    }
    return n;
}

std::string ToDecimal(BigNumber n) {
    std::string reversed;
    do {
        reversed += static_cast<char>('0' + DivideSmall(n, 10));
    } while (!n.empty());
    return std::string(reversed.rbegin(), reversed.rend());
}

BigNumber FromUint64(std::uint64_t value) {
    BigNumber n;
    for (; value != 0; value >>= 32) {
        n.push_back(static_cast<std::uint32_t>(value));
    }
    return n;
}

// The exact value of a decimal number: numerator / 10^denominatorPower.
struct Rational {
    BigNumber numerator;
    int denominatorPower = 0;
};

// The sign of d - x for a double d >= 0; infinity lies beyond every x.
int CompareDouble(double d, const Rational& x) {
    if (std::isinf(d)) {
        return 1;
    }
    int exponent = 0;
    double fraction = std::frexp(d, &exponent);
    // d = significand * 2^(exponent - 53), compared as significand * 10^power against numerator.
    BigNumber left = FromUint64(static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
    for (int i = 0; i < x.denominatorPower; ++i) {
        MultiplyAdd(left, 10, 0);
    }
    BigNumber right = x.numerator;
    int shift = exponent - 53;
    ShiftLeft(shift >= 0 ? left : right, std::abs(shift));
    return Compare(left, right);
}

// One random decimal text and the exact value that it stands for once its digits beyond the
// 18th significant one are zeros.
struct DecimalText {
    Text text;
    bool negative = false;
    Rational value;
};

// Builds the text from digits with a point before digits[pointAt] and the written exponent.
DecimalText MakeText(std::mt19937_64& random, const std::string& digits, std::size_t pointAt,
                     bool withPoint, int exponent) {
    DecimalText result;
    result.negative = random() % 2 == 0;
    // A sign as one character: assigning a one- or no-letter literal here makes GCC 12 at -O3
    // warn of an overlapping copy that cannot happen.
    if (result.negative) {
        result.text.push_back('-');
    } else if (random() % 4 == 0) {
        result.text.push_back('+');
    }
    result.text += withPoint ? digits.substr(0, pointAt) + "." + digits.substr(pointAt) : digits;
    if (exponent != 0 || random() % 3 == 0) {
        result.text += "EeDd"[random() % 4];
        result.text += exponent < 0 ? "-" : (random() % 2 == 0 ? "+" : "");
        result.text += std::to_string(std::abs(exponent));
    }
    std::string kept = digits;
    std::size_t first = kept.find_first_not_of('0');
    for (std::size_t i = first + 18; i < kept.size(); ++i) {
        kept[i] = '0';
    }
    int scale = exponent - static_cast<int>(withPoint ? digits.size() - pointAt : 0);
    result.value.numerator = FromDecimal(kept);
    for (int i = 0; i < scale; ++i) {
        MultiplyAdd(result.value.numerator, 10, 0);
    }
    result.value.denominatorPower = std::max(-scale, 0);
    return result;
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    if (digits.find_first_not_of('0') == std::string::npos) {
        digits.back() = '1';
    }
    return digits;
}

// Any digits, placed anywhere from below the subnormals to near the largest double.
DecimalText AnyDecimal(std::mt19937_64& random) {
    std::string digits = RandomDigits(random, 1 + random() % 24);
    bool withPoint = random() % 2 == 0;
    std::size_t pointAt = withPoint ? random() % (digits.size() + 1) : digits.size();
    int leading = static_cast<int>(digits.find_first_not_of('0'));
    int magnitude = static_cast<int>(random() % 638) - 330;  // of the first significant digit
    int exponent = magnitude - (static_cast<int>(pointAt) - leading - 1);
    return MakeText(random, digits, pointAt, withPoint, exponent);
}

// k * 2^j written out in full, often a double with at most 18 significant digits.
DecimalText DyadicDecimal(std::mt19937_64& random) {
    int bits = 1 + static_cast<int>(random() % 53);
    std::uint64_t k = (random() >> (64 - bits)) | 1;
    int j = static_cast<int>(random() % 81) - 40;
    BigNumber n = FromUint64(k);
    for (int i = 0; i < std::abs(j); ++i) {
        MultiplyAdd(n, j > 0 ? 2 : 5, 0);
    }
    std::string digits = ToDecimal(n);
    std::size_t fraction = j < 0 ? static_cast<std::size_t>(-j) : 0;
    if (digits.size() <= fraction) {
        digits.insert(0, fraction - digits.size() + 1, '0');
    }
    int shift = static_cast<int>(random() % 7) - 3;  // moves the point against the exponent
    std::size_t pointAt = digits.size() - fraction;
    if (static_cast<int>(pointAt) + shift >= 0 &&
        static_cast<int>(pointAt) + shift <= static_cast<int>(digits.size())) {
        pointAt = static_cast<std::size_t>(static_cast<int>(pointAt) + shift);
    } else {
        shift = 0;
    }
    return MakeText(random, digits, pointAt, true, -shift);
}

// Up to 18 digits times a power of ten within the exact powers.
DecimalText ShortDecimal(std::mt19937_64& random) {
    std::string digits = RandomDigits(random, 1 + random() % 18);
    int exponent = static_cast<int>(random() % 48) - 25;
    return MakeText(random, digits, digits.size(), false, exponent);
}

void ExpectWithinOneUnit(const DecimalText& c) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    double read = NumberPrefix(c.text);
    ASSERT_EQ(std::signbit(read), c.negative);
    double magnitude = std::fabs(read);
    // The neighbours of the result lie on either side of the exact value, so the result is within
    // one unit in the last place, and it is the exact value whenever that is a double.
    EXPECT_LT(CompareDouble(std::nextafter(magnitude, 0.0), c.value), 0) << Describe(read);
    EXPECT_GT(CompareDouble(std::nextafter(magnitude, INFINITY), c.value), 0) << Describe(read);
}

TEST(NumberPrefix, RandomDecimalTextsAreWithinOneUnitAndExactForDoubles) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 3000; ++i) {
        ExpectWithinOneUnit(AnyDecimal(random));
        ExpectWithinOneUnit(DyadicDecimal(random));
        ExpectWithinOneUnit(ShortDecimal(random));
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
