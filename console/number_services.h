// Conversions between the number forms that the program keeps, and hexadecimal digits. Every
// conversion to a narrower form rounds to the nearest, ties to even.
#pragma once

#include <cstdint>

#include "console/source_site.h"
#include "console/text.h"

// Upper-case hexadecimal digits of the 32-bit two's complement pattern, without leading zeros.
Text HexDigits(std::int32_t value);

double IntToNumber(std::int16_t value);

// The nearest single, ties to even, subnormal or zero when too small; "Overflow" when the
// rounded magnitude would exceed the largest finite single (and for a value that is not a number).
float StoreSingle(double value, SourceSite where = SourceSite::Here());

// The nearest 16-bit integer; "Overflow" outside -32768..32767.
std::int16_t RoundToInt16(double value, SourceSite where = SourceSite::Here());

// The nearest 32-bit integer; "Overflow" outside -2147483648..2147483647.
std::int32_t RoundToInt32(double value, SourceSite where = SourceSite::Here());

// -1, 0 or 1 as a is less than, equal to or greater than b; +0 equals -0.
int CompareNumbers(double a, double b);
