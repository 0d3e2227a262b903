// The place in the program's own code from which a service was called, captured by a
// defaulted argument of the service.
#pragma once

struct SourceSite {
    const char* file = "";
    unsigned line = 0;

    // Used as a default argument, gives the place of the call that uses the default.
    static constexpr SourceSite Here(const char* file = __builtin_FILE(),
                                     unsigned line = __builtin_LINE()) {
        return SourceSite{file, line};
    }
};
