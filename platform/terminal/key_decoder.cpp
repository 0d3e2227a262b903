// Key decoding: constant tables of what terminals send for each key, read by the grammar of
// control sequences.
//
// The tables hold what xterm-family terminals, the Linux console, rxvt-unicode, st, screen, tmux
// and PuTTY send, and the forms that name a key by its character (kitty's CSI u, xterm's
// modifyOtherKeys). Each match at the start of the held bytes is a key, a sequence that may still
// grow, bytes dropped whole, or the start of the terminal's answer to a query.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/terminal/cp437.h"

namespace {

constexpr std::uint8_t kEsc = CodeOf(PcChar::Esc);

// Terminals send nothing this long for a key; a longer sequence is no key, and holding it would let
// the buffer grow without end, so it is dropped as it comes, up to its final byte.
constexpr std::size_t kMaxHeld = 128;

// clang-format off
enum class Key : std::uint8_t {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End, Up, Down, Left, Right, PgUp, PgDn, Ins, Del, Tab,
};

enum Modifier : std::uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

// What the PC reports for each key: plain, with Shift, with Ctrl, with Alt. The codes the program
// does not list (Ctrl-Up, Alt-Home, ...) are the BIOS codes all the same: the console discards
// them where it reads them, as it does on a PC.
struct PcCodes {
    KeyEvent plain, shift, ctrl, alt;
};

constexpr KeyEvent X(PcKey key) { return ExtendedKey(key); }

constexpr PcCodes kPcCodes[] = {
    {X(PcKey::F1),              X(PcKey::ShiftF1),  X(PcKey::CtrlF1),    X(PcKey::AltF1)},
    {X(PcKey::F2),              X(PcKey::ShiftF2),  X(PcKey::CtrlF2),    X(PcKey::AltF2)},
    {X(PcKey::F3),              X(PcKey::ShiftF3),  X(PcKey::CtrlF3),    X(PcKey::AltF3)},
    {X(PcKey::F4),              X(PcKey::ShiftF4),  X(PcKey::CtrlF4),    X(PcKey::AltF4)},
    {X(PcKey::F5),              X(PcKey::ShiftF5),  X(PcKey::CtrlF5),    X(PcKey::AltF5)},
    {X(PcKey::F6),              X(PcKey::ShiftF6),  X(PcKey::CtrlF6),    X(PcKey::AltF6)},
    {X(PcKey::F7),              X(PcKey::ShiftF7),  X(PcKey::CtrlF7),    X(PcKey::AltF7)},
    {X(PcKey::F8),              X(PcKey::ShiftF8),  X(PcKey::CtrlF8),    X(PcKey::AltF8)},
    {X(PcKey::F9),              X(PcKey::ShiftF9),  X(PcKey::CtrlF9),    X(PcKey::AltF9)},
    {X(PcKey::F10),             X(PcKey::ShiftF10), X(PcKey::CtrlF10),   X(PcKey::AltF10)},
    {X(PcKey::F11),             X(PcKey::ShiftF11), X(PcKey::CtrlF11),   X(PcKey::AltF11)},
    {X(PcKey::F12),             X(PcKey::ShiftF12), X(PcKey::CtrlF12),   X(PcKey::AltF12)},
    {X(PcKey::Home),            X(PcKey::Home),     X(PcKey::CtrlHome),  X(PcKey::AltHome)},
    {X(PcKey::End),             X(PcKey::End),      X(PcKey::CtrlEnd),   X(PcKey::AltEnd)},
    {X(PcKey::Up),              X(PcKey::Up),       X(PcKey::CtrlUp),    X(PcKey::AltUp)},
    {X(PcKey::Down),            X(PcKey::Down),     X(PcKey::CtrlDown),  X(PcKey::AltDown)},
    {X(PcKey::Left),            X(PcKey::Left),     X(PcKey::CtrlLeft),  X(PcKey::AltLeft)},
    {X(PcKey::Right),           X(PcKey::Right),    X(PcKey::CtrlRight), X(PcKey::AltRight)},
    {X(PcKey::PgUp),            X(PcKey::PgUp),     X(PcKey::CtrlPgUp),  X(PcKey::AltPgUp)},
    {X(PcKey::PgDn),            X(PcKey::PgDn),     X(PcKey::CtrlPgDn),  X(PcKey::AltPgDn)},
    {X(PcKey::Ins),             X(PcKey::Ins),      X(PcKey::CtrlIns),   X(PcKey::AltIns)},
    {X(PcKey::Del),             X(PcKey::Del),      X(PcKey::CtrlDel),   X(PcKey::AltDel)},
    {CharacterKey(PcChar::Tab), X(PcKey::ShiftTab), X(PcKey::CtrlTab),   X(PcKey::AltTab)},
};

// Several modifiers: Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
KeyEvent PcEvent(Key key, unsigned modifiers) {
    const PcCodes& codes = kPcCodes[static_cast<std::size_t>(key)];
    if (modifiers & kAlt) {
        return codes.alt;
    }
    if (modifiers & kCtrl) {
        return codes.ctrl;
    }
    return (modifiers & kShift) ? codes.shift : codes.plain;
}

// The modifier parameter is one more than a bit set: Shift 1, Alt 2, Ctrl 4, xterm's Meta 8
// (kitty's Super), kitty's Meta 32 (both taken as Alt), kitty's Caps Lock 64. Other bits (Hyper,
// Num Lock) change nothing.
constexpr unsigned kCapsLockBit = 64;

unsigned ModifierBits(long parameter) {
    return parameter < 2 ? 0 : static_cast<unsigned>(parameter - 1);
}

unsigned ModifiersOf(long parameter) {
    unsigned bits = ModifierBits(parameter);
    return ((bits & 1) ? kShift : 0) | ((bits & (2 | 8 | 32)) ? kAlt : 0) |
           ((bits & 4) ? kCtrl : 0);
}

// CSI n ~ and rxvt's CSI n $, n ^, n @.
struct NumberKey {
    int number;
    Key key;
    unsigned modifiers = 0;
};

constexpr NumberKey kNumberKeys[] = {
    {1, Key::Home}, {2, Key::Ins}, {3, Key::Del}, {4, Key::End}, {5, Key::PgUp},
    {6, Key::PgDn}, {7, Key::Home}, {8, Key::End},
    {11, Key::F1}, {12, Key::F2}, {13, Key::F3}, {14, Key::F4}, {15, Key::F5},
    {17, Key::F6}, {18, Key::F7}, {19, Key::F8}, {20, Key::F9}, {21, Key::F10},
    {23, Key::F11}, {24, Key::F12},
    // rxvt, PuTTY and the Linux console go on numbering Shift-F3 to Shift-F10 after F12; their
    // Shift-F1 and Shift-F2 are 23 and 24 and cannot be told from F11 and F12.
    {25, Key::F3, kShift}, {26, Key::F4, kShift}, {28, Key::F5, kShift},
    {29, Key::F6, kShift}, {31, Key::F7, kShift}, {32, Key::F8, kShift},
    {33, Key::F9, kShift}, {34, Key::F10, kShift},
};

struct NumberFinal {
    char final;
    unsigned modifiers;
};

constexpr NumberFinal kNumberFinals[] = {
    {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift},
};

// st in its default keypad mode sends the editing functions of ANSI terminals for some keys: CSI P
// (delete character) for Del, CSI 4 h (insert mode) for Ins, CSI J (erase below) for Ctrl-End, and
// so on. Only CSI P and CSI M mean other things elsewhere (F1 in kitty's forms, an old mouse
// report): those are st's keys only where TERM names st.
struct EditingKey {
    long number;  // -1: none given
    char final;
    Key key;
    unsigned modifiers;
    bool stOnly = false;
};

constexpr EditingKey kEditingKeys[] = {
    {-1, 'P', Key::Del, 0, true},  {-1, 'M', Key::Del, kCtrl, true}, {2, 'K', Key::Del, kShift},
    {4, 'h', Key::Ins, 0},         {4, 'l', Key::Ins, kShift},       {-1, 'L', Key::Ins, kCtrl},
    {-1, 'J', Key::End, kCtrl},    {-1, 'K', Key::End, kShift},      {2, 'J', Key::Home, kShift},
};

// Keys named by the final byte alone, with no number or the number 1 before the modifier.
struct FinalKey {
    char final;
    Key key;
    unsigned modifiers = 0;
};

constexpr FinalKey kCsiFinals[] = {
    {'A', Key::Up}, {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},
    {'P', Key::F1}, {'Q', Key::F2}, {'R', Key::F3}, {'S', Key::F4},
    {'Z', Key::Tab, kShift},
    // rxvt's Shift-arrows.
    {'a', Key::Up, kShift}, {'b', Key::Down, kShift}, {'c', Key::Right, kShift},
    {'d', Key::Left, kShift},
};

// SS3 forms: PuTTY's Ctrl-arrows (the cursor keys are kept in normal mode, so plain arrows come
// as CSI), Home and End in application mode, F1-F4 as xterm sends them. The modifiers of the
// table hold only for the form without a parameter.
constexpr FinalKey kSs3Finals[] = {
    {'A', Key::Up, kCtrl}, {'B', Key::Down, kCtrl}, {'C', Key::Right, kCtrl},
    {'D', Key::Left, kCtrl},
    {'H', Key::Home}, {'F', Key::End},
    {'P', Key::F1}, {'Q', Key::F2}, {'R', Key::F3}, {'S', Key::F4},
    // rxvt's Ctrl-arrows.
    {'a', Key::Up, kCtrl}, {'b', Key::Down, kCtrl}, {'c', Key::Right, kCtrl},
    {'d', Key::Left, kCtrl},
};

// The numeric keypad in application mode (never switched on here, but a terminal may have been
// left in it): Enter and the characters on its keys.
struct KeypadKey {
    char final;
    std::uint8_t character;
};

constexpr KeypadKey kKeypadKeys[] = {
    {'M', CodeOf(PcChar::Enter)},
    {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// kitty's keypad keys, which it names by numbers of their own: the characters on them, then the
// cursor keys they are with Num Lock off.
struct KittyPadCharacter {
    long code;
    std::uint8_t character;
};

constexpr KittyPadCharacter kKittyPadCharacters[] = {
    {57399, '0'}, {57400, '1'}, {57401, '2'}, {57402, '3'}, {57403, '4'}, {57404, '5'},
    {57405, '6'}, {57406, '7'}, {57407, '8'}, {57408, '9'}, {57409, '.'}, {57410, '/'},
    {57411, '*'}, {57412, '-'}, {57413, '+'}, {57414, CodeOf(PcChar::Enter)}, {57415, '='},
    {57416, ','},
};

struct KittyPadKey {
    long code;
    Key key;
};

constexpr KittyPadKey kKittyPadKeys[] = {
    {57417, Key::Left}, {57418, Key::Right}, {57419, Key::Up},   {57420, Key::Down},
    {57421, Key::PgUp}, {57422, Key::PgDn},  {57423, Key::Home}, {57424, Key::End},
    {57425, Key::Ins},  {57426, Key::Del},
};

// The PC's Alt codes follow the rows of the keyboard.
struct KeyRow {
    std::string_view keys;
    std::uint8_t firstCode;
};

constexpr KeyRow kAltRows[] = {
    {"QWERTYUIOP", CodeOf(PcKey::AltQ)}, {"ASDFGHJKL", CodeOf(PcKey::AltA)},
    {"ZXCVBNM", CodeOf(PcKey::AltZ)},     {"1234567890-=", CodeOf(PcKey::Alt1)},
};
// clang-format on

std::optional<std::uint8_t> AltCode(char key) {
    char upper = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : key;
    for (const KeyRow& row : kAltRows) {
        std::size_t at = row.keys.find(upper);
        if (at != std::string_view::npos) {
            return static_cast<std::uint8_t>(row.firstCode + at);
        }
    }
    return std::nullopt;
}

template <typename Entry, std::size_t N, typename Value>
const Entry* Find(const Entry (&table)[N], Value Entry::*field, Value value) {
    const Entry* found =
        std::find_if(table, table + N, [&](const Entry& entry) { return entry.*field == value; });
    return found == table + N ? nullptr : found;
}

// The first key in the held bytes: complete, partial (more bytes may complete it) or bytes that
// are no key and are dropped.
struct Match {
    // Answer: the terminal's answer to a query begins here; its rest is taken as it comes.
    enum class State : std::uint8_t { Key, Partial, Drop, Answer };
    State state = State::Drop;
    std::size_t length = 0;
    KeyEvent event{};
    bool bell = false;
    bool dropRest = false;  // the sequence goes on past the bytes held: drop its rest as it comes
};

Match KeyMatch(std::size_t length, KeyEvent event) { return {Match::State::Key, length, event}; }
Match NamedKey(std::size_t length, Key key, unsigned modifiers) {
    return KeyMatch(length, PcEvent(key, modifiers));
}
Match Partial() { return {Match::State::Partial}; }
Match Drop(std::size_t length) { return {Match::State::Drop, length}; }
Match Refuse(std::size_t length) { return {Match::State::Drop, length, {}, true}; }

// A sequence cut short: wait for the rest, unless none can come or it is too long for a key.
Match Incomplete(std::string_view bytes, bool atEnd) {
    if (atEnd) {
        return Drop(bytes.size());
    }
    if (bytes.size() > kMaxHeld) {
        return {Match::State::Drop, bytes.size(), {}, false, true};
    }
    return Partial();
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }
bool InRange(char c, std::uint8_t low, std::uint8_t high) {
    return Byte(c) >= low && Byte(c) <= high;
}

// Up to three parameters split by ';', each of numbers split by ':' (kitty's alternate keys, its
// event type after the modifier, its text); an absent number is -1. Anything else (private
// markers, a fourth parameter, a number beyond any character) is no key of ours.
struct Parameters {
    std::array<std::array<long, 3>, 3> field{{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
    std::array<std::size_t, 3> colons{};  // ':' in each parameter
    std::size_t count = 0;                // parameters given
    bool valid = true;

    long Number() const { return field[0][0]; }
    long Modifier() const { return field[1][0]; }
    // kitty's event type: 1 press, 2 repeat, 3 release.
    bool Released() const { return field[1][1] == 3; }
    // A key number and a modifier at most, the modifier perhaps with its event type.
    bool KeyNumberForm() const { return count <= 2 && colons[0] == 0 && colons[1] <= 1; }
};

constexpr long kMaxNumber = 0x10FFFF;

Parameters ParseParameters(std::string_view text) {
    Parameters result;
    result.count = text.empty() ? 0 : 1;
    std::size_t parameter = 0;
    for (char c : text) {
        if (c == ';' && parameter < 2) {
            result.count = ++parameter + 1;
        } else if (c == ':') {
            ++result.colons[parameter];
        } else if (c >= '0' && c <= '9') {
            std::size_t sub = result.colons[parameter];
            if (sub >= 3) {
                continue;  // more of kitty's text than a key needs
            }
            long& number = result.field[parameter][sub];
            // Past the largest code the number only has to stay too large, not exact.
            number = std::min((number < 0 ? 0 : number * 10) + (c - '0'), kMaxNumber + 1);
            result.valid = result.valid && number <= kMaxNumber;
        } else {
            result.valid = false;
        }
    }
    return result;
}

// The control character that Ctrl with the character types, as the terminals send it.
std::optional<KeyEvent> CtrlCharacter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return CharacterKey(static_cast<std::uint8_t>(c & 0x1F));
    }
    switch (c) {
        case '@':
        case ' ':
        case '2':
            return ExtendedKey(PcKey::Ctrl2);
        case '[':
            return CharacterKey(PcChar::Esc);
        case '\\':
            return CharacterKey(PcChar::CtrlBackslash);
        case ']':
            return CharacterKey(PcChar::CtrlRightBracket);
        case '^':
        case '6':
            return CharacterKey(PcChar::CtrlCaret);
        case '_':
        case '-':
            return CharacterKey(PcChar::CtrlUnderscore);
        default:
            return std::nullopt;
    }
}

bool IsControlCode(long code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xE000 && code <= 0xF8FF);
}

// A key named by its character (kitty's CSI u, xterm's modifyOtherKeys): the PC key that the same
// key typed with those modifiers gives in the plain forms. shifted: the character with Shift,
// when the terminal says it; bits: the modifier bits.
Match CharacterCodeKey(std::size_t length, long code, long shifted, unsigned bits) {
    unsigned modifiers = ModifiersOf(static_cast<long>(bits) + 1);
    bool alt = (modifiers & kAlt) != 0;
    switch (code) {
        case 27:
            return alt ? Drop(length) : KeyMatch(length, CharacterKey(PcChar::Esc));
        case 13:
            return alt ? Drop(length) : KeyMatch(length, CharacterKey(PcChar::Enter));
        case 9:
            return NamedKey(length, Key::Tab, modifiers);
        case 8:
        case 127:
            return alt ? Drop(length) : KeyMatch(length, CharacterKey(PcChar::Backspace));
        default:
            break;
    }
    if (const KittyPadKey* pad = Find(kKittyPadKeys, &KittyPadKey::code, code)) {
        return NamedKey(length, pad->key, modifiers);
    }
    if (const KittyPadCharacter* pad = Find(kKittyPadCharacters, &KittyPadCharacter::code, code)) {
        return alt ? Drop(length) : KeyMatch(length, CharacterKey(pad->character));
    }
    if (IsControlCode(code)) {
        return Drop(length);  // among them kitty's other function and modifier keys
    }
    auto c = static_cast<char32_t>(code);
    if (alt) {
        std::optional<std::uint8_t> altCode =
            c < 0x80 ? AltCode(static_cast<char>(c)) : std::nullopt;
        return altCode ? KeyMatch(length, ExtendedKey(*altCode)) : Drop(length);
    }
    if ((modifiers & kCtrl) != 0) {
        std::optional<KeyEvent> control = CtrlCharacter(c);
        return control ? KeyMatch(length, *control) : Drop(length);
    }
    bool shift = (modifiers & kShift) != 0;
    if (shift && shifted > 0 && !IsControlCode(shifted)) {
        c = static_cast<char32_t>(shifted);
    } else if (c >= 'a' && c <= 'z' && shift != ((bits & kCapsLockBit) != 0)) {
        c = c - 'a' + 'A';
    }
    std::optional<std::uint8_t> character = UnicodeToCp437(c);
    return character ? KeyMatch(length, CharacterKey(*character)) : Refuse(length);
}

const EditingKey* FindEditingKey(const Parameters& p, char final, KeyFamily family) {
    if (p.count > 1 || p.colons[0] != 0) {
        return nullptr;
    }
    for (const EditingKey& key : kEditingKeys) {
        if (key.final == final && key.number == p.Number() &&
            (!key.stOnly || family == KeyFamily::St)) {
            return &key;
        }
    }
    return nullptr;
}

Match CsiKey(std::string_view parameters, char final, std::size_t length, unsigned extra,
             KeyFamily family) {
    Parameters p = ParseParameters(parameters);
    if (!p.valid || p.Released()) {
        return Drop(length);
    }
    unsigned extraBits = (extra & kAlt) ? 2 : 0;
    if (final == 'u' && p.Number() >= 0 && p.colons[1] <= 1) {
        return CharacterCodeKey(length, p.Number(), p.field[0][1],
                                ModifierBits(p.Modifier()) | extraBits);
    }
    if (final == '~' && p.count == 3 && p.Number() == 27 && p.colons == decltype(p.colons){}) {
        return CharacterCodeKey(length, p.field[2][0], -1, ModifierBits(p.Modifier()) | extraBits);
    }
    if (!p.KeyNumberForm()) {
        return Drop(length);
    }
    if (const EditingKey* key = FindEditingKey(p, final, family)) {
        return NamedKey(length, key->key, key->modifiers | extra);
    }
    unsigned modifiers = ModifiersOf(p.Modifier()) | extra;
    if (const NumberFinal* numbered = Find(kNumberFinals, &NumberFinal::final, final)) {
        const NumberKey* key = Find(kNumberKeys, &NumberKey::number, static_cast<int>(p.Number()));
        if (key == nullptr) {
            return Drop(length);  // among them the paste markers CSI 200~ and CSI 201~
        }
        return NamedKey(length, key->key, key->modifiers | numbered->modifiers | modifiers);
    }
    const FinalKey* key = Find(kCsiFinals, &FinalKey::final, final);
    if (key == nullptr || p.Number() > 1) {
        return Drop(length);
    }
    return NamedKey(length, key->key, key->modifiers | modifiers);
}

// bytes start with CSI. extra: modifiers an ESC before the sequence added.
Match MatchCsi(std::string_view bytes, bool atEnd, unsigned extra, KeyFamily family) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        // The Linux console's F1-F5, CSI [ A to E: '[' stands where the final belongs, and one
        // more byte follows.
        if (bytes.size() == 3) {
            return Incomplete(bytes, atEnd);
        }
        if (bytes[3] >= 'A' && bytes[3] <= 'E') {
            return NamedKey(4, static_cast<Key>(bytes[3] - 'A'), extra);
        }
        return Drop(4);
    }
    if (bytes.size() > 2 && bytes[2] == 'M' && family != KeyFamily::St) {
        // An old-style mouse report, left on by some other program: three raw bytes follow.
        return bytes.size() < 6 ? Incomplete(bytes, atEnd) : Drop(6);
    }
    std::size_t end = 2;
    while (end < bytes.size() && InRange(bytes[end], 0x30, 0x3F)) {
        ++end;
    }
    std::string_view parameters = bytes.substr(2, end - 2);
    // rxvt's Shift forms end in '$', an intermediate by the grammar: a final after digits here.
    if (end < bytes.size() && bytes[end] == '$' && !parameters.empty() &&
        parameters.find_first_not_of("0123456789") == std::string_view::npos) {
        return CsiKey(parameters, '$', end + 1, extra, family);
    }
    std::size_t intermediates = end;
    while (end < bytes.size() && InRange(bytes[end], 0x20, 0x2F)) {
        ++end;
    }
    if (end == bytes.size()) {
        return Incomplete(bytes, atEnd);
    }
    if (!InRange(bytes[end], 0x40, 0x7E)) {
        return Drop(end);  // a torn sequence: the stray byte is read afresh
    }
    if (end != intermediates) {
        return Drop(end + 1);
    }
    return CsiKey(parameters, bytes[end], end + 1, extra, family);
}

// bytes start with SS3.
Match MatchSs3(std::string_view bytes, bool atEnd, unsigned extra) {
    std::size_t end = 2;
    while (end < bytes.size() && InRange(bytes[end], 0x30, 0x3F)) {
        ++end;
    }
    if (end == bytes.size()) {
        // ESC O that nothing follows is Alt with O (with Shift, on terminals that send ESC + key).
        if (atEnd && end == 2) {
            return KeyMatch(2, ExtendedKey(*AltCode('O')));
        }
        return Incomplete(bytes, atEnd);
    }
    if (!InRange(bytes[end], 0x20, 0x7E)) {
        return Drop(end);
    }
    std::size_t length = end + 1;
    Parameters p = ParseParameters(bytes.substr(2, end - 2));
    if (!p.valid || !p.KeyNumberForm() || p.colons[1] != 0) {
        return Drop(length);
    }
    // Older VTE and Konsole send the modifier alone (SS3 2 P); others as in CSI (SS3 1;2 P).
    unsigned modifiers = ModifiersOf(p.Modifier() >= 0 ? p.Modifier() : p.Number()) | extra;
    char final = bytes[end];
    if (const FinalKey* key = Find(kSs3Finals, &FinalKey::final, final)) {
        return NamedKey(length, key->key, (p.count == 0 ? key->modifiers : 0) | modifiers);
    }
    const KeypadKey* pad = Find(kKeypadKeys, &KeypadKey::final, final);
    if (pad == nullptr || (modifiers & kAlt)) {
        return Drop(length);  // Alt with a keypad key has no code
    }
    return KeyMatch(length, CharacterKey(pad->character));
}

Match MatchSequence(std::string_view bytes, bool atEnd, unsigned extra, KeyFamily family) {
    return bytes[1] == '[' ? MatchCsi(bytes, atEnd, extra, family) : MatchSs3(bytes, atEnd, extra);
}

// The start of the answer to the cursor style query: ESC P, a digit, $ r. ESC P with anything
// else is Alt-Shift-P from a terminal that sends ESC and the key for Alt.
constexpr std::size_t kAnswerStart = 5;

Match MatchAnswerStart(std::string_view bytes, bool atEnd) {
    const Match altP = KeyMatch(2, ExtendedKey(*AltCode('P')));
    for (std::size_t i = 2; i < std::min(bytes.size(), kAnswerStart); ++i) {
        bool fits = i == 2 ? InRange(bytes[i], '0', '9') : bytes[i] == "$r"[i - 3];
        if (!fits) {
            return altP;
        }
    }
    if (bytes.size() < kAnswerStart) {
        return atEnd ? altP : Partial();
    }
    return {Match::State::Answer, kAnswerStart};
}

// One UTF-8 character, typed as its code page 437 byte. Invalid input is dropped with the bell
// one maximal invalid piece at a time (overlong forms, surrogates and values beyond U+10FFFF
// included), so a stray byte does not swallow the valid character after it.
Match MatchUtf8(std::string_view bytes, bool atEnd) {
    std::uint8_t lead = Byte(bytes[0]);
    std::size_t length = 0;
    char32_t value = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return Refuse(1);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) {
            return atEnd ? Refuse(i) : Partial();
        }
        std::uint8_t next = Byte(bytes[i]);
        if (next < low || next > high) {
            return Refuse(i);
        }
        value = (value << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    std::optional<std::uint8_t> code = UnicodeToCp437(value);
    return code ? KeyMatch(length, CharacterKey(*code)) : Refuse(length);
}

// bytes start with ESC.
Match MatchEscape(std::string_view bytes, const TerminalCharset& charset, KeyFamily family,
                  bool atEnd) {
    const KeyEvent escKey = CharacterKey(kEsc);
    if (bytes.size() == 1) {
        return atEnd ? KeyMatch(1, escKey) : Partial();
    }
    char next = bytes[1];
    if (next == '[' || next == 'O') {
        return MatchSequence(bytes, atEnd, 0, family);
    }
    if (next == 'P') {
        return MatchAnswerStart(bytes, atEnd);
    }
    if (Byte(next) == kEsc) {
        // ESC before a whole sequence is Alt with that key (rxvt, PuTTY); otherwise the first
        // ESC is the Esc key (two typed ahead, say; Alt-Esc has no code in the program).
        if (bytes.size() == 2) {
            return atEnd ? KeyMatch(1, escKey) : Partial();
        }
        if (bytes[2] != '[' && bytes[2] != 'O') {
            return KeyMatch(1, escKey);
        }
        Match inner = MatchSequence(bytes.substr(1), atEnd, kAlt, family);
        if (inner.state != Match::State::Partial) {
            ++inner.length;
        }
        return inner;
    }
    if (next == '\t') {
        return KeyMatch(2, ExtendedKey(PcKey::ShiftTab));  // the Linux console's Shift-Tab
    }
    if (Byte(next) >= 0x80) {
        // Alt with a character beyond ASCII has no code: it goes, character and all, silently.
        if (!charset.IsUtf8()) {
            return Drop(2);
        }
        Match character = MatchUtf8(bytes.substr(1), atEnd);
        if (character.state == Match::State::Partial) {
            return character;
        }
        return Drop(1 + character.length);
    }
    if (std::optional<std::uint8_t> code = AltCode(next)) {
        return KeyMatch(2, ExtendedKey(*code));
    }
    // Alt with any other key (punctuation, Enter, Backspace, a control key) has no code in the
    // program: dropped here, since its PC code would depend on the keyboard's layout.
    return Drop(2);
}

KeyEvent SingleByteKey(std::uint8_t byte) {
    // Terminals send 7Fh or 08h for Backspace and the other one for Ctrl-Backspace, so both are
    // Backspace here: the PC's Ctrl-Backspace character (7Fh) cannot be typed as a key.
    if (byte == 0x7F || byte == CodeOf(PcChar::Backspace)) {
        return CharacterKey(PcChar::Backspace);
    }
    // Ctrl-2 (Ctrl-@) sends 00h; the PC reports that key as extended code 03h.
    if (byte == CodeOf(PcChar::Nul)) {
        return ExtendedKey(PcKey::Ctrl2);
    }
    return CharacterKey(byte);
}

// How many bytes of the rest of an over-long sequence lie here: parameters and intermediates,
// then the final byte (ended is set once it is found; any other byte ends it unread).
std::size_t RestOfSequence(std::string_view bytes, bool& ended) {
    std::size_t length = 0;
    while (length < bytes.size() && InRange(bytes[length], 0x20, 0x3F)) {
        ++length;
    }
    ended = length < bytes.size();
    if (ended && InRange(bytes[length], 0x40, 0x7E)) {
        ++length;
    }
    return length;
}

// A byte from 80h on in a codeset of one byte a character.
Match MatchSingleByte(std::uint8_t byte, const TerminalCharset& charset) {
    std::optional<std::uint8_t> code = charset.Typed(byte);
    return code ? KeyMatch(1, CharacterKey(*code)) : Refuse(1);
}

// A sequence that names a character by its code (kitty's, xterm's modifyOtherKeys) types only
// what the same key typed plainly could, so a terminal that is not UTF-8 types nothing that its
// character set lacks.
Match TypeableOnly(Match match, const TerminalCharset& charset) {
    bool character =
        match.state == Match::State::Key && match.event.type == KeyEvent::Type::Character;
    return character && !charset.Types(match.event.code) ? Refuse(match.length) : match;
}

Match MatchKey(std::string_view bytes, const TerminalCharset& charset, KeyFamily family,
               bool atEnd) {
    std::uint8_t first = Byte(bytes[0]);
    if (first == kEsc) {
        return TypeableOnly(MatchEscape(bytes, charset, family, atEnd), charset);
    }
    if (first >= 0x80) {
        return charset.IsUtf8() ? MatchUtf8(bytes, atEnd) : MatchSingleByte(first, charset);
    }
    return KeyMatch(1, SingleByteKey(first));
}

// An answer is a few bytes; one that grows past this is no answer of ours and is dropped.
constexpr std::size_t kMaxAnswer = 32;

// The text of an answer to the cursor style query: the style's number and " q".
std::optional<int> CursorStyleOf(std::string_view text) {
    if (text.size() != 3 || !InRange(text[0], '0', '6') || text.substr(1) != " q") {
        return std::nullopt;
    }
    return text[0] - '0';
}

}  // namespace

KeyDecoder::KeyDecoder(TerminalCharset charset, KeyFamily family)
    : charset_(charset), family_(family) {}

void KeyDecoder::Feed(std::string_view bytes) {
    pending_.append(bytes);
    Decode(false);
}

bool KeyDecoder::Pending() const { return !pending_.empty(); }

void KeyDecoder::Timeout() {
    Decode(true);
    droppingRest_ = false;
}

std::optional<KeyEvent> KeyDecoder::Next() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

int KeyDecoder::TakeBells() {
    int bells = bells_;
    bells_ = 0;
    return bells;
}

std::optional<int> KeyDecoder::TakeCursorStyle() {
    return std::exchange(cursorStyle_, std::nullopt);
}

void KeyDecoder::Clear() {
    droppingRest_ = false;
    EndAnswer();
    pending_.clear();
    keys_.clear();
}

void KeyDecoder::Decode(bool atEnd) {
    std::string_view held = pending_;
    std::size_t used = 0;
    while (used < held.size()) {
        if (droppingRest_) {
            bool ended = false;
            used += RestOfSequence(held.substr(used), ended);
            droppingRest_ = !ended;
            continue;
        }
        if (inAnswer_) {
            used += TakeAnswer(held.substr(used), atEnd);
            if (inAnswer_ && used < held.size()) {
                break;  // an ESC at the end, which may begin ST
            }
            continue;
        }
        Match match = MatchKey(held.substr(used), charset_, family_, atEnd);
        if (match.state == Match::State::Partial) {
            break;
        }
        inAnswer_ = match.state == Match::State::Answer;
        if (match.state == Match::State::Key) {
            keys_.push_back(match.event);
        }
        bells_ += match.bell ? 1 : 0;
        droppingRest_ = match.dropRest;
        used += match.length;
    }
    pending_.erase(0, used);
}

// The answer goes on to ST (ESC and a backslash). Its bytes are taken as they come, so that no
// wait for the escape delay starts and an answer torn anywhere after its start is still whole.
// An ESC followed by anything else, or an answer too long, ends it unfinished: the bytes from
// there on are keys again. An ESC that the escape delay leaves alone at the end is dropped with
// it.
std::size_t KeyDecoder::TakeAnswer(std::string_view held, bool atEnd) {
    for (std::size_t taken = 0; taken < held.size(); ++taken) {
        if (Byte(held[taken]) != kEsc) {
            if (answer_.size() == kMaxAnswer) {
                EndAnswer();
                return taken;
            }
            answer_ += held[taken];
            continue;
        }
        if (taken + 1 == held.size()) {
            if (atEnd) {
                EndAnswer();
                return taken + 1;
            }
            return taken;  // ST may be torn: the ESC waits for its backslash
        }
        if (held[taken + 1] != '\\') {
            EndAnswer();
            return taken;
        }
        if (std::optional<int> style = CursorStyleOf(answer_)) {
            cursorStyle_ = style;
        }
        EndAnswer();
        return taken + 2;
    }
    return held.size();
}

void KeyDecoder::EndAnswer() {
    inAnswer_ = false;
    answer_.clear();
}
