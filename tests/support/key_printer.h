// How a failed check names a PC key: as the PC does, "ext 4Bh", "chr 08h", "Break". Header only,
// so the tests of every system's build share it.
#pragma once

#include <cstdio>
#include <ostream>

#include "platform/keyboard.h"

// GoogleTest's printer for KeyEvent, found by argument-dependent lookup.
inline void PrintTo(const KeyEvent& key, std::ostream* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%s %02Xh",
                  key.type == KeyEvent::Type::Extended ? "ext" : "chr", key.code);
    *out << (key.type == KeyEvent::Type::Break ? "Break" : text);
}
