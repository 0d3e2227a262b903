// Reading the number at the start of a text: the decimal form with its blanks, exponent letters
// and 18 significant digits, the &H/&O radix forms, and the type marks #, !, % and &.
#include "console/number_prefix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "console/extended_float.h"
#include "console/run_error.h"

namespace {

constexpr std::size_t kScanWindow = 255;
constexpr int kNoCharacter = -1;  // the end of the text or of the scan window
constexpr int kKeptDigits = 18;
// A written exponent is capped here; past it the value is zero or an overflow all the same.
constexpr int kExponentCap = 100000;
// 18 digits times 10^400 overflow and divided by 10^400 round to zero, so larger powers of ten
// are never needed.
constexpr int kPowerCap = 400;

// The value is computed in the extended format (a 64-bit significand), which holds every
// 18-digit integer and every power of ten up to 10^27 exactly, and rounds each step to nearest:
// the product or quotient of the digits and the power is then rounded once more, to a double,
// ties to even. When the exact value is a double, the 64-bit step is exact (its power of ten is at
// most 10^22, or 10^25 in a division) and the second rounding changes nothing; the double
// rounding can only move an inexact value onto a tie, which stays within one unit in the last
// place.
//
// The format's arithmetic is the floating-point unit's own where long double is that format (the
// PC's), else the same results computed in integers (ExtendedFloat).
struct UnitArithmetic {
    using Number = long double;
    static Number FromInteger(std::uint64_t n) { return static_cast<long double>(n); }
    static Number Of(ExtendedFloat x) {
        return static_cast<long double>(x.significand) * PowerOfTwo(x.exponent - 63);
    }
    // 2^exponent by squaring, exact: the format holds every power of two the tables meet. Spares
    // the program the maths library, which would be loaded at every start for this alone.
    static Number PowerOfTwo(int exponent) {
        long double power = 1;
        long double factor = exponent < 0 ? 0.5L : 2.0L;
        for (unsigned n = exponent < 0 ? -static_cast<unsigned>(exponent)
                                       : static_cast<unsigned>(exponent);
             n != 0; n >>= 1) {
            if ((n & 1) != 0) {
                power *= factor;
            }
            factor *= factor;
        }
        return power;
    }
    static Number Product(Number a, Number b) { return a * b; }
    static Number Quotient(Number a, Number b) { return a / b; }
    static bool AtLeast(Number a, Number b) { return a >= b; }
    static double ToDouble(Number x) { return static_cast<double>(x); }
};

struct IntegerArithmetic {
    using Number = ExtendedFloat;
    static Number FromInteger(std::uint64_t n) { return ExtendedFromInteger(n); }
    static Number Of(ExtendedFloat x) { return x; }
    static Number Product(Number a, Number b) { return ExtendedProduct(a, b); }
    static Number Quotient(Number a, Number b) { return ExtendedQuotient(a, b); }
    static bool AtLeast(Number a, Number b) { return ExtendedAtLeast(a, b); }
    static double ToDouble(Number x) { return ExtendedToDouble(x); }
};

using Arithmetic = std::conditional_t<std::numeric_limits<long double>::digits == 64,
                                      UnitArithmetic, IntegerArithmetic>;
using Extended = Arithmetic::Number;

enum class TypeMark : std::uint8_t { None, Floating, Int16, Int32 };

// The characters of one form's reading: at most kScanWindow of them, from where it starts.
struct Reader {
    std::string_view window;
    std::size_t pos = 0;

    int Peek() const {
        return pos < window.size() ? static_cast<unsigned char>(window[pos]) : kNoCharacter;
    }
    void Next() { ++pos; }
};

Reader ReaderFrom(const Text& text, std::size_t start) {
    return Reader{std::string_view(text).substr(start, kScanWindow)};
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsExponentLetter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Blanks inside the decimal form; a carriage return is one of them, though it is not skipped
// before the form.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

TypeMark MarkOf(int c) {
    switch (c) {
        case '#':
        case '!':
            return TypeMark::Floating;
        case '%':
            return TypeMark::Int16;
        case '&':
            return TypeMark::Int32;
        default:
            return TypeMark::None;
    }
}

struct DecimalNumber {
    bool negative = false;
    bool hasDigit = false;
    bool pointOrExponent = false;  // written with a point or an exponent letter
    std::uint64_t digits = 0;      // the first 18 significant digits
    int scale = 0;                 // the power of ten that digits stand for
};

// The next character of the decimal form; blanks inside it are passed over.
int PeekDecimal(Reader& reader) {
    while (IsBlank(reader.Peek())) {
        reader.Next();
    }
    return reader.Peek();
}

// Digits beyond the 18th significant one count as zeros: dropped after the point, a power of ten
// before it.
void ReadSignificand(Reader& reader, DecimalNumber& number) {
    int kept = 0;
    bool afterPoint = false;
    for (int c = PeekDecimal(reader);; c = PeekDecimal(reader)) {
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            number.pointOrExponent = true;
        } else if (IsDigit(c)) {
            number.hasDigit = true;
            if (kept < kKeptDigits) {
                number.digits = number.digits * 10 + static_cast<unsigned>(c - '0');
                kept += number.digits != 0 ? 1 : 0;
                number.scale -= afterPoint ? 1 : 0;
            } else if (!afterPoint) {
                ++number.scale;
            }
        } else {
            return;
        }
        reader.Next();
    }
}

// What follows an exponent letter: an optional sign and digits; no digits is exponent 0.
int ReadExponent(Reader& reader) {
    bool negative = false;
    int c = PeekDecimal(reader);
    if (c == '+' || c == '-') {
        negative = c == '-';
        reader.Next();
    }
    int exponent = 0;
    for (c = PeekDecimal(reader); IsDigit(c); c = PeekDecimal(reader)) {
        exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
        reader.Next();
    }
    return negative ? -exponent : exponent;
}

DecimalNumber ReadDecimal(Reader& reader) {
    DecimalNumber number;
    int c = PeekDecimal(reader);
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        reader.Next();
    }
    ReadSignificand(reader, number);
    if (IsExponentLetter(PeekDecimal(reader))) {
        reader.Next();
        number.pointOrExponent = true;
        number.scale += ReadExponent(reader);
    }
    return number;
}

// 10^n exactly, for 0 <= n <= 27: 5^n has at most 64 bits.
constexpr int kExactPowers = 28;
ExtendedFloat ExactPowerOfTen(int n) {
    std::uint64_t five = 1;
    for (int i = 0; i < n; ++i) {
        five *= 5;
    }
    ExtendedFloat power = ExtendedFromInteger(five);
    power.exponent += n;
    return power;
}

struct PowerTables {
    std::array<Extended, kExactPowers> exact;
    std::array<Extended, 9> squares;  // 10^(2^i), each rounded to the format
    Extended overflowBound;           // 2^1024 - 2^970: halfway past the largest finite double
};

const PowerTables& Tables() {
    static const PowerTables tables = [] {
        constexpr ExtendedFloat kSquares[] = {
            {0xA000000000000000u, 3},   {0xC800000000000000u, 6},   {0x9C40000000000000u, 13},
            {0xBEBC200000000000u, 26},  {0x8E1BC9BF04000000u, 53},  {0x9DC5ADA82B70B59Eu, 106},
            {0xC2781F49FFCFA6D5u, 212}, {0x93BA47C980E98CE0u, 425}, {0xAA7EEBFB9DF9DE8Eu, 850},
        };
        PowerTables made{};
        for (int i = 0; i < kExactPowers; ++i) {
            made.exact[static_cast<std::size_t>(i)] = Arithmetic::Of(ExactPowerOfTen(i));
        }
        for (std::size_t i = 0; i < made.squares.size(); ++i) {
            made.squares[i] = Arithmetic::Of(kSquares[i]);
        }
        made.overflowBound = Arithmetic::Of({0xFFFFFFFFFFFFFC00u, 1023});
        return made;
    }();
    return tables;
}

// 10^n for 0 <= n < 512: looked up up to 10^27, beyond that the powers 10^(2^i) multiplied in
// the order of n's bits.
Extended PowerOfTen(int n) {
    const PowerTables& tables = Tables();
    if (n < kExactPowers) {
        return tables.exact[static_cast<std::size_t>(n)];
    }
    Extended power = Arithmetic::FromInteger(1);
    for (std::size_t bit = 0; n != 0; ++bit, n >>= 1) {
        if ((n & 1) != 0) {
            power = Arithmetic::Product(power, tables.squares[bit]);
        }
    }
    return power;
}

double DecimalValue(const DecimalNumber& number, SourceSite where) {
    if (number.digits == 0) {
        return 0.0;  // +0, whatever sign and exponent were written
    }
    Extended magnitude = Arithmetic::FromInteger(number.digits);
    int scale = std::clamp(number.scale, -kPowerCap, kPowerCap);
    magnitude = scale >= 0 ? Arithmetic::Product(magnitude, PowerOfTen(scale))
                           : Arithmetic::Quotient(magnitude, PowerOfTen(-scale));
    if (Arithmetic::AtLeast(magnitude, Tables().overflowBound)) {
        RunError(ErrorNumber::Overflow, where);
    }
    double value = Arithmetic::ToDouble(magnitude);
    return number.negative ? -value : value;
}

// % and & need a whole number, written with a digit and without point or exponent letter.
void CheckDecimalMark(TypeMark mark, const DecimalNumber& number, double value, SourceSite where) {
    if (mark != TypeMark::Int16 && mark != TypeMark::Int32) {
        return;
    }
    double low = mark == TypeMark::Int16 ? -32768.0 : -2147483648.0;
    double high = mark == TypeMark::Int16 ? 32767.0 : 2147483647.0;
    if (!number.hasDigit || number.pointOrExponent || value < low || value > high) {
        RunError(ErrorNumber::TypeMismatch, where);
    }
}

double ReadDecimalForm(const Text& text, std::size_t start, SourceSite where) {
    Reader reader = ReaderFrom(text, start);
    DecimalNumber number = ReadDecimal(reader);
    TypeMark mark = MarkOf(PeekDecimal(reader));
    double value = DecimalValue(number, where);
    CheckDecimalMark(mark, number, value, where);
    return value;
}

int DigitValue(int c, unsigned radix) {
    int value = 16;
    if (IsDigit(c)) {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    return value < static_cast<int>(radix) ? value : -1;
}

struct RadixNumber {
    bool negative = false;
    std::uint32_t digits = 0;  // the digits' value modulo 2^32
    bool tooLarge = false;     // the digits' value exceeds 2^32 - 1
};

// Digits beyond 32 bits push the highest ones out, as in a 32-bit register; all are read.
RadixNumber ReadRadix(Reader& reader, unsigned radix) {
    RadixNumber number;
    int c = reader.Peek();
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        reader.Next();
    }
    std::uint64_t value = 0;
    for (int digit = DigitValue(reader.Peek(), radix); digit >= 0;
         digit = DigitValue(reader.Peek(), radix)) {
        value = value * radix + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu) {
            number.tooLarge = true;
            value &= 0xFFFFFFFFu;
        }
        reader.Next();
    }
    number.digits = static_cast<std::uint32_t>(value);
    return number;
}

// With the & mark: the digits' value, negated for a "-", must be a 32-bit signed integer.
double Int32Marked(const RadixNumber& number, SourceSite where) {
    std::int64_t value = number.negative ? -std::int64_t{number.digits} : number.digits;
    if (number.tooLarge || value < -2147483648LL || value > 2147483647LL) {
        RunError(ErrorNumber::TypeMismatch, where);
    }
    return static_cast<double>(value);
}

// Two's complement in 32 bits; a value with its upper 16 bits clear is a 16-bit signed integer.
double RadixValue(const RadixNumber& number, TypeMark mark, SourceSite where) {
    std::uint32_t bits = number.negative ? 0u - number.digits : number.digits;
    std::int32_t value = static_cast<std::int32_t>(bits);
    if ((bits >> 16) == 0) {
        value = static_cast<std::int16_t>(bits);
    }
    if (mark == TypeMark::Int16 && (value < -32768 || value > 32767)) {
        RunError(ErrorNumber::TypeMismatch, where);
    }
    return value;
}

// The radix form, from the character after the "&"; no blanks are passed over in it.
double ReadRadixForm(const Text& text, std::size_t start, SourceSite where) {
    unsigned radix = 8;
    if (start < text.size()) {
        char letter = text[start];
        if (letter == 'H' || letter == 'h') {
            radix = 16;
            ++start;
        } else if (letter == 'O' || letter == 'o') {
            ++start;
        }
    }
    Reader reader = ReaderFrom(text, start);
    RadixNumber number = ReadRadix(reader, radix);
    TypeMark mark = MarkOf(reader.Peek());
    return mark == TypeMark::Int32 ? Int32Marked(number, where) : RadixValue(number, mark, where);
}

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

double NumberPrefix(const Text& text, SourceSite where) {
    std::size_t start = 0;
    while (start < text.size() && IsLeadingBlank(text[start])) {
        ++start;
    }
    if (start < text.size() && text[start] == '&') {
        return ReadRadixForm(text, start + 1, where);
    }
    return ReadDecimalForm(text, start, where);
}
