#include "console/extended_float.h"

#include <bit>
#include <cmath>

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
    // Long division, a bit at a time: 64 quotient bits from the top one that is set, and the
    // remainder for the rounding. The remainder stays below the divisor, and twice it below 2^65.
    std::uint64_t divisor = b.significand;
    std::uint64_t remainder = a.significand;
    std::uint64_t quotient = 0;
    int exponent = a.exponent - b.exponent;
    if (remainder >= divisor) {
        quotient = 1;
        remainder -= divisor;
    } else {
        --exponent;  // the first bit comes after the point
    }
    while ((quotient & kTopBit) == 0) {
        bool carry = (remainder & kTopBit) != 0;
        remainder <<= 1;
        quotient <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    std::uint64_t rest = divisor - remainder;  // remainder against half the divisor: r > d - r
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
    int cut = x.exponent >= kMinExponent ? 11 : 63 - (x.exponent - kUnitExponent);
    if (cut > 64) {
        return 0.0;  // below half the smallest subnormal
    }
    std::uint64_t kept = cut == 64 ? 0 : x.significand >> cut;
    std::uint64_t dropped =
        cut == 64 ? x.significand : x.significand & ((std::uint64_t{1} << cut) - 1);
    std::uint64_t half = std::uint64_t{1} << (cut - 1);
    if (RoundsUp(dropped > half, dropped == half, kept)) {
        ++kept;  // 2^53 stays exact, as does the smallest normal from the largest subnormal
    }
    return std::ldexp(static_cast<double>(kept), x.exponent - 63 + cut);
}
