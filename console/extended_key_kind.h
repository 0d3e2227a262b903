// What becomes of each PC extended key code, in the line editor and in the key poll.
#pragma once

#include <cstdint>

enum class ExtendedKeyKind : std::uint8_t {
    FunctionKey,  // F1 to F12: no effect in the editor, reported by the poll
    Editing,      // Home, End, Left, Right, Ctrl-Left, Ctrl-Right, Ctrl-End, Ins, Del
    Bell,         // known keys without an editing action: the bell in the editor
    Unknown,      // discarded where it is read, silently
};

// The kind of an extended key code.
ExtendedKeyKind ClassifyExtendedKey(std::uint8_t code);
