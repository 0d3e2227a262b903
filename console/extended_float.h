// Positive numbers with a 64-bit significand, each operation rounded to nearest, ties to even:
// the extended format of the PC's floating-point unit, computed in integers, so that every
// processor reads a decimal number to the same double.
#pragma once

#include <cstdint>

struct ExtendedFloat {
    std::uint64_t significand = 0;  // 0 for zero, else with its top bit set
    int exponent = 0;               // the value is significand * 2^(exponent - 63)
};

// n exactly.
ExtendedFloat ExtendedFromInteger(std::uint64_t n);

// The product and the quotient, rounded; neither operand is zero.
ExtendedFloat ExtendedProduct(ExtendedFloat a, ExtendedFloat b);
ExtendedFloat ExtendedQuotient(ExtendedFloat a, ExtendedFloat b);

// a >= b.
bool ExtendedAtLeast(ExtendedFloat a, ExtendedFloat b);

// The nearest double, ties to even, subnormal below the normal range; infinity past the largest
// double.
double ExtendedToDouble(ExtendedFloat x);
