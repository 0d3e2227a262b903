// Number conversions, the integer ones rounded to the nearest with ties to even whatever mode the
// process is in, and hexadecimal digits.
#include "console/number_services.h"

#include <cmath>

#include "console/run_error.h"

namespace {

// Nearest integer, ties to even, whatever rounding mode the process was left in.
double RoundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) {
        return floor + 1;
    }
    if (diff < 0.5) {
        return floor;
    }
    // Halving and doubling are exact, so an even integer comes back as itself.
    return std::floor(floor / 2) * 2 == floor ? floor : floor + 1;
}

}  // namespace

Text HexDigits(std::int32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto pattern = static_cast<std::uint32_t>(value);
    Text reversed;
    do {
        reversed += kDigits[pattern & 0xF];
        pattern >>= 4;
    } while (pattern != 0);
    return Text(reversed.rbegin(), reversed.rend());
}

double IntToNumber(std::int16_t value) { return value; }

float StoreSingle(double value, SourceSite where) {
    // From 2^128 - 2^103, halfway between the largest finite single and 2^128, the nearest single
    // (ties to even) is no longer finite; just below it a value still rounds down to the largest.
    constexpr double kOverflowBound = 0x1.ffffffp+127;
    if (!(std::fabs(value) < kOverflowBound)) {
        RunError(ErrorNumber::Overflow, where);
    }
    // Rounds to nearest, ties to even, down to the subnormals, in the default environment.
    return static_cast<float>(value);
}

std::int16_t RoundToInt16(double value, SourceSite where) {
    double rounded = RoundHalfEven(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        RunError(ErrorNumber::Overflow, where);
    }
    return static_cast<std::int16_t>(rounded);
}

std::int32_t RoundToInt32(double value, SourceSite where) {
    double rounded = RoundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        RunError(ErrorNumber::Overflow, where);
    }
    return static_cast<std::int32_t>(rounded);
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
