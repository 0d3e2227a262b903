// The console's keys by virtual key and modifier, as the PC BIOS reports them.
#include "platform/terminal/console_keys.h"

#include <algorithm>
#include <array>

#include "platform/terminal/cp437.h"

namespace {

namespace ck = console_key;

// A key held down repeats; more than a line's worth of one key is never wanted at once.
constexpr int kMaxRepeat = 255;

// A key's event without a modifier, with Shift, with Ctrl and with Alt; code 0 for none.
struct Entry {
    KeyEvent::Type type;
    std::uint8_t code;
};
struct KeyRow {
    std::uint16_t virtualKey;
    std::array<Entry, 4> events;  // plain, Shift, Ctrl, Alt
};

constexpr Entry X(std::uint8_t code) { return {KeyEvent::Type::Extended, code}; }
constexpr Entry C(std::uint8_t code) { return {KeyEvent::Type::Character, code}; }
constexpr Entry X(PcKey key) { return X(CodeOf(key)); }
constexpr Entry C(PcChar character) { return C(CodeOf(character)); }
constexpr Entry kNone{KeyEvent::Type::Extended, 0};

// The keys that are not characters, and those whose character depends on more than the
// character the console reports. The separate cursor block gives the codes of the keypad.
constexpr KeyRow kKeyTable[] = {
    {ck::kBack, {C(PcChar::Backspace), C(PcChar::Backspace), C(0x7F), X(0x0E)}},
    {ck::kTab, {C(PcChar::Tab), X(PcKey::ShiftTab), X(PcKey::CtrlTab), X(PcKey::AltTab)}},
    {ck::kReturn, {C(PcChar::Enter), C(PcChar::Enter), C(PcChar::CtrlJ), X(0x1C)}},
    {ck::kEscape, {C(PcChar::Esc), C(PcChar::Esc), C(PcChar::Esc), X(0x01)}},
    {ck::kHome, {X(PcKey::Home), X(PcKey::Home), X(PcKey::CtrlHome), X(PcKey::AltHome)}},
    {ck::kUp, {X(PcKey::Up), X(PcKey::Up), X(PcKey::CtrlUp), X(PcKey::AltUp)}},
    {ck::kPrior, {X(PcKey::PgUp), X(PcKey::PgUp), X(PcKey::CtrlPgUp), X(PcKey::AltPgUp)}},
    {ck::kLeft, {X(PcKey::Left), X(PcKey::Left), X(PcKey::CtrlLeft), X(PcKey::AltLeft)}},
    {ck::kRight, {X(PcKey::Right), X(PcKey::Right), X(PcKey::CtrlRight), X(PcKey::AltRight)}},
    {ck::kEnd, {X(PcKey::End), X(PcKey::End), X(PcKey::CtrlEnd), X(PcKey::AltEnd)}},
    {ck::kDown, {X(PcKey::Down), X(PcKey::Down), X(PcKey::CtrlDown), X(PcKey::AltDown)}},
    {ck::kNext, {X(PcKey::PgDn), X(PcKey::PgDn), X(PcKey::CtrlPgDn), X(PcKey::AltPgDn)}},
    {ck::kInsert, {X(PcKey::Ins), X(PcKey::Ins), X(PcKey::CtrlIns), X(PcKey::AltIns)}},
    {ck::kDelete, {X(PcKey::Del), X(PcKey::Del), X(PcKey::CtrlDel), X(PcKey::AltDel)}},
    {ck::kSnapshot, {kNone, kNone, X(PcKey::CtrlPrtSc), kNone}},
    {ck::kF1 + 10, {X(PcKey::F11), X(PcKey::ShiftF11), X(PcKey::CtrlF11), X(PcKey::AltF11)}},
    {ck::kF12, {X(PcKey::F12), X(PcKey::ShiftF12), X(PcKey::CtrlF12), X(PcKey::AltF12)}},
};

// Alt with a letter: the letter's key on the PC keyboard, its scan code, is the extended code.
constexpr std::uint8_t kAltLetters[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

bool IsModifierKey(std::uint16_t key) {
    // Shift, Ctrl, Alt, Pause, Caps Lock; the Windows keys; Num Lock, Scroll Lock; the left and
    // right Shift, Ctrl and Alt.
    return (key >= ck::kShiftKey && key <= 0x14) || key == 0x5B || key == 0x5C || key == 0x5D ||
           key == 0x90 || key == 0x91 || (key >= 0xA0 && key <= 0xA5);
}

int Column(bool shift, bool ctrl, bool alt) {
    if (alt) {
        return 3;
    }
    if (ctrl) {
        return 2;
    }
    return shift ? 1 : 0;
}

std::optional<KeyEvent> FromEntry(Entry entry) {
    if (entry.code == 0) {
        return std::nullopt;
    }
    return KeyEvent{entry.type, entry.code};
}

// F1 to F10 and their Shift, Ctrl and Alt forms lie in four runs of ten codes.
std::optional<KeyEvent> FunctionKey(std::uint16_t key, int column) {
    constexpr std::uint8_t kFirst[] = {CodeOf(PcKey::F1), CodeOf(PcKey::ShiftF1),
                                       CodeOf(PcKey::CtrlF1), CodeOf(PcKey::AltF1)};
    return ExtendedKey(static_cast<std::uint8_t>(kFirst[column] + (key - ck::kF1)));
}

std::optional<KeyEvent> TableKey(std::uint16_t key, int column) {
    if (key >= ck::kF1 && key < ck::kF1 + 10) {
        return FunctionKey(key, column);
    }
    for (const auto& row : kKeyTable) {
        if (row.virtualKey == key) {
            return FromEntry(row.events[static_cast<std::size_t>(column)]);
        }
    }
    return std::nullopt;
}

std::optional<KeyEvent> AltKey(std::uint16_t key) {
    if (key >= 'A' && key <= 'Z') {
        return ExtendedKey(kAltLetters[key - 'A']);
    }
    if (key >= '1' && key <= '9') {
        return ExtendedKey(static_cast<std::uint8_t>(CodeOf(PcKey::Alt1) + (key - '1')));
    }
    if (key == '0') {
        return ExtendedKey(PcKey::Alt0);
    }
    if (key == ck::kOemMinus) {
        return ExtendedKey(PcKey::AltMinus);
    }
    if (key == ck::kOemPlus) {
        return ExtendedKey(PcKey::AltEquals);
    }
    return std::nullopt;
}

// Ctrl with a key the console gives no control character for: Ctrl-2 is the extended 03h, Ctrl-6
// and Ctrl-minus the characters 1Eh and 1Fh, Ctrl with a letter the letter's control character.
std::optional<KeyEvent> CtrlKey(std::uint16_t key) {
    if (key == '2') {
        return ExtendedKey(PcKey::Ctrl2);
    }
    if (key == '6') {
        return CharacterKey(PcChar::CtrlCaret);
    }
    if (key == ck::kOemMinus) {
        return CharacterKey(PcChar::CtrlUnderscore);
    }
    if (key >= 'A' && key <= 'Z') {
        return CharacterKey(static_cast<std::uint8_t>(key - 'A' + 1));
    }
    return std::nullopt;
}

// A typed character as a code page 437 byte: ASCII as it is, others by their glyph.
std::optional<KeyEvent> TypedCharacter(char16_t character) {
    if (character < 0x80) {
        return CharacterKey(static_cast<std::uint8_t>(character));
    }
    std::optional<std::uint8_t> byte = UnicodeToCp437(character);
    if (!byte || *byte == 0) {
        return std::nullopt;
    }
    return CharacterKey(*byte);
}

}  // namespace

std::optional<KeyEvent> ConsoleKeyTranslator::AltReleased(const ConsoleKeyRecord& record) {
    int composed = altDigits_;
    altDigits_ = -1;
    // Some consoles put the character of the key typed with Alt on the release as well: that key
    // was taken when it went down, so only a code composed on the keypad types here.
    if (composed < 0) {
        return std::nullopt;
    }
    if (record.character != 0) {
        return TypedCharacter(record.character);
    }
    // A code of 0 types nothing, as on the PC.
    if (composed == 0) {
        return std::nullopt;
    }
    return CharacterKey(static_cast<std::uint8_t>(composed));
}

std::optional<KeyEvent> ConsoleKeyTranslator::Translate(const ConsoleKeyRecord& record) {
    const std::uint16_t key = record.virtualKey;
    if (!record.keyDown) {
        return key == ck::kMenu ? AltReleased(record) : std::nullopt;
    }
    if (key == ck::kCancel) {
        return BreakKey();
    }
    if (IsModifierKey(key)) {
        return std::nullopt;
    }
    const std::uint32_t state = record.controlState;
    const bool alt = (state & (ck::kLeftAlt | ck::kRightAlt)) != 0;
    const bool ctrl = (state & (ck::kLeftCtrl | ck::kRightCtrl)) != 0;
    const bool shift = (state & ck::kShift) != 0;
    if (alt && !ctrl && key >= ck::kNumpad0 && key <= ck::kNumpad9) {
        // The code grows modulo 256, as the PC's keyboard service keeps it in a byte.
        altDigits_ = (std::max(altDigits_, 0) * 10 + (key - ck::kNumpad0)) % 256;
        return std::nullopt;
    }
    altDigits_ = -1;
    // AltGr is Ctrl and Alt at once: the character it gives is typed as it is.
    if (alt && ctrl && record.character >= 0x20) {
        return TypedCharacter(record.character);
    }
    if (std::optional<KeyEvent> event = TableKey(key, Column(shift, ctrl, alt))) {
        return event;
    }
    if (alt) {
        return AltKey(key);
    }
    if (ctrl && (record.character == 0 || key == '2')) {
        return CtrlKey(key);
    }
    if (record.character != 0) {
        return TypedCharacter(record.character);
    }
    return std::nullopt;
}

void ConsoleKeyTranslator::Append(std::span<const ConsoleKeyRecord> records,
                                  ConsoleControlEvents control, std::deque<KeyEvent>& keys) {
    for (const ConsoleKeyRecord& record : records) {
        if (std::optional<KeyEvent> event = Translate(record)) {
            int repeats = std::clamp<int>(record.repeatCount, 1, kMaxRepeat);
            keys.insert(keys.end(), static_cast<std::size_t>(repeats), *event);
        }
    }
    if (control.ctrlBreak) {
        keys.push_back(BreakKey());
    }
    // With processed input off Ctrl-C is a key of its own; where the console sends it to the
    // handler all the same, it is that key.
    keys.insert(keys.end(), static_cast<std::size_t>(std::max(control.ctrlC, 0)),
                CharacterKey(PcChar::CtrlC));
}
