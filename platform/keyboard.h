// The PC keyboard: key events read one by one, each a character code, a PC extended code or
// the break key.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

struct KeyEvent {
    enum class Type : std::uint8_t { Character, Extended, Break };
    Type type = Type::Character;
    std::uint8_t code = 0;  // the character (01h..FFh) or the PC extended code; 0 for Break

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr KeyEvent CharacterKey(std::uint8_t code) {
    return {KeyEvent::Type::Character, code};
}
inline constexpr KeyEvent ExtendedKey(std::uint8_t code) {
    return {KeyEvent::Type::Extended, code};
}
inline constexpr KeyEvent CharacterKey(PcChar character) { return CharacterKey(CodeOf(character)); }
inline constexpr KeyEvent ExtendedKey(PcKey key) { return ExtendedKey(CodeOf(key)); }
inline constexpr KeyEvent BreakKey() { return {KeyEvent::Type::Break, 0}; }

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Whether a key event is waiting; never waits for the operator and leaves the key waiting.
    virtual bool KeyWaiting() = 0;

    // Waits for the next key event and removes it.
    virtual KeyEvent ReadKey() = 0;

    // Sleeps until a key event is waiting or timeoutMs have passed, with no limit when timeoutMs
    // is negative; true when one is waiting.
    virtual bool WaitForKey(int timeoutMs) = 0;

    // Drops every key typed so far.
    virtual void DiscardTypeAhead() = 0;
};
