// Reading the number at the start of a text. (Stand-in: decimal digits only.)
#include "console/number_prefix.h"

double NumberPrefix(const Text& text, SourceSite) {
    double value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = i < text.size() && text[i] == '-';
    if (negative) {
        ++i;
    }
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
    }
    return negative ? -value : value;
}
