// The extended format's product, quotient and conversion to a double, in 64-bit integers.
#include "console/extended_float.h"

#include <bit>
#include <initializer_list>
#include <limits>

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

// The 128-bit product, from 32-bit halves, so that 32-bit processors compute it alike.
Wide WideProduct(std::uint64_t a, std::uint64_t b) {
    std::uint64_t aLow = a & 0xFFFFFFFFu;
    std::uint64_t aHigh = a >> 32;
    std::uint64_t bLow = b & 0xFFFFFFFFu;
    std::uint64_t bHigh = b >> 32;
    std::uint64_t lowLow = aLow * bLow;
    std::uint64_t highLow = aHigh * bLow;
    std::uint64_t lowHigh = aLow * bHigh;
    std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return Wide{aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// The quotient of dividend by divisor, which has its top bit set and exceeds dividend.high, so
// that the quotient has 64 bits: long division in two 32-bit digits, each estimated from the
// divisor's upper half and corrected.
std::uint64_t WideQuotient(Wide dividend, std::uint64_t divisor, std::uint64_t& remainder) {
    constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
    std::uint64_t divisorHigh = divisor >> 32;
    std::uint64_t divisorLow = divisor & 0xFFFFFFFFu;
    std::uint64_t partial = dividend.high;  // the part of the dividend not yet divided
    std::uint64_t quotient = 0;
    for (std::uint64_t next : {dividend.low >> 32, dividend.low & 0xFFFFFFFFu}) {
        std::uint64_t digit = partial / divisorHigh;
        std::uint64_t rest = partial - digit * divisorHigh;
        while (digit >= kDigit || digit * divisorLow > ((rest << 32) | next)) {
            --digit;
            rest += divisorHigh;
            if (rest >= kDigit) {
                break;
            }
        }
        partial = (partial << 32) + next - digit * divisor;
        quotient = (quotient << 32) | digit;
    }
    remainder = partial;
    return quotient;
}

// The significand rounded up by one unit when what was cut off calls for it; a carry out of
// the top bit moves the exponent.
ExtendedFloat RoundedUp(std::uint64_t significand, int exponent, bool up) {
    if (up && ++significand == 0) {
        return ExtendedFloat{kTopBit, exponent + 1};
    }
    return ExtendedFloat{significand, exponent};
}

// Whether the part cut off, compared with half a unit, rounds the kept part up: above half, or
// exactly half with an odd kept part.
bool RoundsUp(bool aboveHalf, bool half, std::uint64_t kept) {
    return aboveHalf || (half && (kept & 1) != 0);
}

}  // namespace

ExtendedFloat ExtendedFromInteger(std::uint64_t n) {
    if (n == 0) {
        return ExtendedFloat{};
    }
    int shift = std::countl_zero(n);
    return ExtendedFloat{n << shift, 63 - shift};
}

ExtendedFloat ExtendedProduct(ExtendedFloat a, ExtendedFloat b) {
    // The product of two significands is at least 2^126: its top bit is bit 127 or bit 126.
    Wide product = WideProduct(a.significand, b.significand);
    int exponent = a.exponent + b.exponent + 1;
    if ((product.high & kTopBit) == 0) {
        product.high = (product.high << 1) | (product.low >> 63);
        product.low <<= 1;
        --exponent;
    }
    return RoundedUp(product.high, exponent,
                     RoundsUp(product.low > kTopBit, product.low == kTopBit, product.high));
}

ExtendedFloat ExtendedQuotient(ExtendedFloat a, ExtendedFloat b) {
    // The 64 quotient bits from the top one that is set: a * 2^63 / b when a >= b, else
    // a * 2^64 / b, and the remainder for the rounding.
    int exponent = a.exponent - b.exponent;
    Wide dividend{a.significand >> 1, a.significand << 63};
    if (a.significand < b.significand) {
        dividend = Wide{a.significand, 0};
        --exponent;
    }
    std::uint64_t remainder = 0;
    std::uint64_t quotient = WideQuotient(dividend, b.significand, remainder);
    std::uint64_t rest = b.significand - remainder;  // remainder against half the divisor
    return RoundedUp(quotient, exponent, RoundsUp(remainder > rest, remainder == rest, quotient));
}

bool ExtendedAtLeast(ExtendedFloat a, ExtendedFloat b) {
    if (a.significand == 0 || b.significand == 0) {
        return b.significand == 0;
    }
    return a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
}

double ExtendedToDouble(ExtendedFloat x) {
    if (x.significand == 0) {
        return 0.0;
    }
    // A double keeps 53 bits of a normal number; below 2^-1022 its unit is 2^-1074.
    constexpr int kMinExponent = -1022;
    constexpr int kUnitExponent = -1074;
    constexpr int kMaxExponent = 1023;
    int cut = x.exponent >= kMinExponent ? 11 : 63 - (x.exponent - kUnitExponent);
    if (cut > 64) {
        return 0.0;  // below half the smallest subnormal
    }
    std::uint64_t kept = cut == 64 ? 0 : x.significand >> cut;
    std::uint64_t dropped =
        cut == 64 ? x.significand : x.significand & ((std::uint64_t{1} << cut) - 1);
    std::uint64_t half = std::uint64_t{1} << (cut - 1);
    if (RoundsUp(dropped > half, dropped == half, kept)) {
        ++kept;
    }
    if (cut > 11) {
        return std::bit_cast<double>(kept);  // subnormal, or rounded up to the smallest normal
    }
    // The 53 bits' top one lands in the exponent field and adds one to it, as does a carry into
    // a 54th bit: the biased exponent is then right in both cases.
    if (x.exponent + static_cast<int>(kept >> 53) > kMaxExponent) {
        return std::numeric_limits<double>::infinity();
    }
    return std::bit_cast<double>((static_cast<std::uint64_t>(x.exponent + 1022) << 52) + kept);
}
