// The line editor's key map: which editing action each key of the PC line editor takes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/keyboard.h"

enum class EditAction : std::uint8_t {
    Type,
    Enter,
    Backspace,
    Delete,
    Tab,
    ToggleInsert,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    DeleteToEnd,
    Clear,
    InsertOff,
    SoftKeys,
    Break,
    Bell,
    Nothing,
};

// One key of the map and its action.
struct EditKey {
    KeyEvent key;
    EditAction action;
};

// Every key that has an action of its own.
std::span<const EditKey> EditKeys();

// The action of key: its row of the map; a break, whatever its code, breaks; another character
// is typed; another extended key rings the bell when it is a known key, and does nothing when it
// is not.
EditAction EditActionOf(KeyEvent key);
