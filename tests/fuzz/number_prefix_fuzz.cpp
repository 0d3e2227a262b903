// Fuzzes NumberPrefix with arbitrary texts: it gives a finite number or ends the program with
// "Overflow" or "Type mismatch", and nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/number_prefix.h"
#include "console/run_error.h"
#include "console/termination.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Text text(reinterpret_cast<const char*>(data), size < kMaxTextLength ? size : kMaxTextLength);
    try {
        double value = NumberPrefix(text);
        if (!std::isfinite(value)) {
            std::abort();
        }
    } catch (const Termination& end) {
        // A number the program cannot take ends it with Overflow or Type mismatch, nothing else.
        bool expected =
            end.kind == Termination::Kind::Error &&
            (end.error == ErrorNumber::Overflow || end.error == ErrorNumber::TypeMismatch);
        if (!expected) {
            std::abort();
        }
    }
    return 0;
}
