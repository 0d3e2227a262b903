// The text services, each new text made through one place that reports "Out of string space".
#include "console/text_services.h"

#include <algorithm>
#include <new>

#include "console/run_error.h"

namespace {

// A new text from part of another; the storage for texts running out is "Out of string space".
Text NewText(const Text& text, std::size_t start, std::size_t count, SourceSite where) {
    try {
        // A count past the end is cut to what is left, but a start past it throws
        // std::out_of_range, not caught here, so callers keep start within text.size().
        return text.substr(start, count);
    } catch (const std::bad_alloc&) {
        RunError(ErrorNumber::OutOfStringSpace, where);
    }
}

}  // namespace

std::int16_t FindText(const Text& text, const Text& pattern) {
    // std::string finds an empty pattern at 0 even in an empty text, which would come out as 1.
    if (text.empty()) {
        return 0;
    }
    auto position = text.find(pattern);
    return static_cast<std::int16_t>(position == Text::npos ? 0 : position + 1);
}

Text LeftPart(const Text& text, int n, SourceSite where) {
    if (n < 0) {
        RunError(ErrorNumber::IllegalFunctionCall, where);
    }
    return NewText(text, 0, static_cast<std::size_t>(n), where);
}

Text RightPart(const Text& text, int n, SourceSite where) {
    if (n < 0) {
        RunError(ErrorNumber::IllegalFunctionCall, where);
    }
    // A count above the length would make the subtraction below wrap around: of 5 bytes, n = 9
    // gives all 5 from 0, n = 2 starts at 3.
    auto count = std::min(static_cast<std::size_t>(n), text.size());
    return NewText(text, text.size() - count, count, where);
}

Text MidPart(const Text& text, int start, int n, SourceSite where) {
    if (n < 0 || start < 1) {
        RunError(ErrorNumber::IllegalFunctionCall, where);
    }
    // Keeps start - 1 inside the text for substr; of 5 bytes, start 4 with n = 9 gives the last 2.
    if (static_cast<std::size_t>(start) > text.size()) {
        return Text{};
    }
    return NewText(text, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n), where);
}

Text UpperCase(const Text& text, SourceSite where) {
    Text result = NewText(text, 0, text.size(), where);
    for (char& c : result) {
        // Plain range tests keep the locale out of it.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
    }
    return result;
}

std::int16_t TextLength(const Text& text) { return static_cast<std::int16_t>(text.size()); }

bool SameText(const Text& a, const Text& b) { return a == b; }

Text JoinText(const Text& a, const Text& b, SourceSite where) {
    // Tested before building, so that an overlong result takes no storage; exactly 32,767 bytes
    // still pass and fit TextLength's 16 bits.
    if (a.size() + b.size() > kMaxTextLength) {
        RunError(ErrorNumber::IllegalFunctionCall, where);
    }
    try {
        return a + b;
    } catch (const std::bad_alloc&) {
        RunError(ErrorNumber::OutOfStringSpace, where);
    }
}
