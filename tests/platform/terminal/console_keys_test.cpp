// The Windows console's key records as PC keys: the extended keys that the line editor and the
// key poll know, the characters with their control state, Alt with the numeric keypad, AltGr,
// and the records that make no key. Built and run on every system.
#include "platform/terminal/console_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "support/key_printer.h"

namespace {

namespace ck = console_key;

constexpr std::uint32_t kShift = ck::kShift;
constexpr std::uint32_t kCtrl = ck::kLeftCtrl;
constexpr std::uint32_t kAlt = ck::kLeftAlt;
constexpr std::uint32_t kAltGr = ck::kRightAlt | ck::kLeftCtrl;

constexpr KeyEvent X(std::uint8_t code) { return ExtendedKey(code); }
constexpr KeyEvent C(std::uint8_t code) { return CharacterKey(code); }

ConsoleKeyRecord Down(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
    return ConsoleKeyRecord{true, 1, key, 0, character, state};
}
ConsoleKeyRecord Up(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
    return ConsoleKeyRecord{false, 1, key, 0, character, state};
}

struct KeyCase {
    const char* name;
    ConsoleKeyRecord record;
    std::optional<KeyEvent> key;
};

// Every extended key that the line editor or the key poll acts on, from the record a console
// gives for it.
const KeyCase kExtendedKeys[] = {
    {"F1", Down(ck::kF1), X(0x3B)},
    {"F10", Down(ck::kF1 + 9), X(0x44)},
    {"F11", Down(ck::kF1 + 10), X(0x85)},
    {"F12", Down(ck::kF12), X(0x86)},
    {"Home", Down(ck::kHome), X(0x47)},
    {"End, the cursor block's", Down(ck::kEnd, 0, ck::kEnhanced), X(0x4F)},
    {"Left", Down(ck::kLeft), X(0x4B)},
    {"Right", Down(ck::kRight), X(0x4D)},
    {"Shift-Right", Down(ck::kRight, 0, kShift), X(0x4D)},
    {"Ctrl-Left", Down(ck::kLeft, 0, kCtrl), X(0x73)},
    {"Ctrl-Right, right Ctrl", Down(ck::kRight, 0, ck::kRightCtrl), X(0x74)},
    {"Ctrl-End", Down(ck::kEnd, 0, kCtrl), X(0x75)},
    {"Ins", Down(ck::kInsert), X(0x52)},
    {"Del", Down(ck::kDelete, 0, ck::kEnhanced | ck::kNumLock), X(0x53)},
    {"Up", Down(ck::kUp), X(0x48)},
    {"Down", Down(ck::kDown), X(0x50)},
    {"Ctrl-PgDn", Down(ck::kNext, 0, kCtrl), X(0x76)},
    {"Ctrl-Home", Down(ck::kHome, 0, kCtrl), X(0x77)},
    {"Alt-Q", Down('Q', u'q', kAlt), X(0x10)},
    {"Alt-P", Down('P', u'p', kAlt), X(0x19)},
    {"Alt-A", Down('A', u'a', kAlt), X(0x1E)},
    {"Alt-L", Down('L', u'l', kAlt), X(0x26)},
    {"Alt-Z", Down('Z', u'z', kAlt), X(0x2C)},
    {"Alt-M, right Alt", Down('M', u'm', ck::kRightAlt), X(0x32)},
    {"Alt-1", Down('1', u'1', kAlt), X(0x78)},
    {"Alt-0", Down('0', u'0', kAlt), X(0x81)},
    {"Alt-minus", Down(ck::kOemMinus, u'-', kAlt), X(0x82)},
    {"Alt-equals", Down(ck::kOemPlus, u'=', kAlt), X(0x83)},
    {"Shift-F1", Down(ck::kF1, 0, kShift), X(0x54)},
    {"Shift-F10", Down(ck::kF1 + 9, 0, kShift), X(0x5D)},
    {"Ctrl-F1", Down(ck::kF1, 0, kCtrl), X(0x5E)},
    {"Ctrl-F10", Down(ck::kF1 + 9, 0, kCtrl), X(0x67)},
    {"Alt-F1", Down(ck::kF1, 0, kAlt), X(0x68)},
    {"Alt-F10", Down(ck::kF1 + 9, 0, kAlt), X(0x71)},
    {"Shift-F11", Down(ck::kF1 + 10, 0, kShift), X(0x87)},
    {"Shift-F12", Down(ck::kF12, 0, kShift), X(0x88)},
    {"Ctrl-F11", Down(ck::kF1 + 10, 0, kCtrl), X(0x89)},
    {"Ctrl-F12", Down(ck::kF12, 0, kCtrl), X(0x8A)},
    {"Alt-F11", Down(ck::kF1 + 10, 0, kAlt), X(0x8B)},
    {"Alt-F12", Down(ck::kF12, 0, kAlt), X(0x8C)},
    {"Ctrl-2", Down('2', 0, kCtrl), X(0x03)},
    {"Shift-Tab", Down(ck::kTab, u'\t', kShift), X(0x0F)},
    {"PgUp", Down(ck::kPrior), X(0x49)},
    {"PgDn", Down(ck::kNext), X(0x51)},
    {"Ctrl-PrtSc", Down(ck::kSnapshot, 0, kCtrl), X(0x72)},
    {"Ctrl-PgUp", Down(ck::kPrior, 0, kCtrl), X(0x84)},
    // Alt takes precedence over Ctrl, and Ctrl over Shift, as on the PC.
    {"Ctrl-Shift-F2", Down(ck::kF1 + 1, 0, kCtrl | kShift), X(0x5F)},
    {"Ctrl-Alt-F3", Down(ck::kF1 + 2, 0, kCtrl | kAlt), X(0x6A)},
};

// The keys that give characters, the control characters included.
const KeyCase kCharacters[] = {
    {"a", Down('A', u'a'), C('a')},
    {"Shift-A", Down('A', u'A', kShift), C('A')},
    {"keypad 7 with Num Lock", Down(ck::kNumpad0 + 7, u'7', ck::kNumLock), C('7')},
    {"Enter", Down(ck::kReturn, u'\r'), C(0x0D)},
    {"keypad Enter", Down(ck::kReturn, u'\r', ck::kEnhanced), C(0x0D)},
    {"Ctrl-Enter", Down(ck::kReturn, u'\n', kCtrl), C(0x0A)},
    {"Backspace", Down(ck::kBack, u'\b'), C(0x08)},
    {"Backspace with character 7Fh", Down(ck::kBack, 0x7F), C(0x08)},
    {"Ctrl-Backspace", Down(ck::kBack, 0x7F, kCtrl), C(0x7F)},
    {"Tab", Down(ck::kTab, u'\t'), C(0x09)},
    {"Esc with no character", Down(ck::kEscape), C(0x1B)},
    {"Ctrl-A", Down('A', 0x01, kCtrl), C(0x01)},
    {"Ctrl-C", Down('C', 0x03, kCtrl), C(0x03)},
    {"Ctrl-H", Down('H', 0x08, kCtrl), C(0x08)},
    {"Ctrl-T with no character", Down('T', 0, kCtrl), C(0x14)},
    {"Ctrl-backslash", Down(0xDC, 0x1C, kCtrl), C(0x1C)},
    {"Ctrl-right bracket", Down(0xDD, 0x1D, kCtrl), C(0x1D)},
    {"Ctrl-6", Down('6', 0, kCtrl | kShift), C(0x1E)},
    {"Ctrl-minus", Down(ck::kOemMinus, 0, kCtrl), C(0x1F)},
    {"e acute, no virtual key", Down(0, u'\u00E9'), C(0x82)},
    {"box drawing", Down(0, u'\u2550'), C(0xCD)},
    {"AltGr-Q at", Down('Q', u'@', kAltGr), C('@')},
    {"AltGr-E euro, which code page 437 lacks", Down('E', u'\u20AC', kAltGr), std::nullopt},
    {"AltGr-7 brace", Down('7', u'{', kAltGr | ck::kEnhanced), C('{')},
};

// Records that make no key.
const KeyCase kNoKeys[] = {
    {"Shift alone", Down(ck::kShiftKey, 0, kShift), std::nullopt},
    {"Ctrl alone", Down(ck::kControlKey, 0, kCtrl), std::nullopt},
    {"Alt alone", Down(ck::kMenu, 0, kAlt), std::nullopt},
    {"Caps Lock", Down(0x14), std::nullopt},
    {"a let go", Up('A', u'a'), std::nullopt},
    {"Alt let go with nothing composed", Up(ck::kMenu), std::nullopt},
    {"Alt let go with a character but no digit", Up(ck::kMenu, u'a'), std::nullopt},
    {"Ctrl-comma", Down(0xBC, 0, kCtrl), std::nullopt},
    {"a key code 0 without a character", Down(0), std::nullopt},
    {"Ctrl-Break", Down(ck::kCancel, 0, kCtrl), BreakKey()},
};

void CheckEach(const KeyCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        ConsoleKeyTranslator translator;
        EXPECT_EQ(translator.Translate(cases[i].record), cases[i].key);
    }
}

TEST(ConsoleKeyTranslator, GivesTheExtendedKeysOfTheLineEditorAndTheKeyPoll) {
    CheckEach(kExtendedKeys, std::size(kExtendedKeys));
}

TEST(ConsoleKeyTranslator, GivesCharactersInCodePage437) {
    CheckEach(kCharacters, std::size(kCharacters));
}

TEST(ConsoleKeyTranslator, ModifiersAndReleasesMakeNoKey) {
    CheckEach(kNoKeys, std::size(kNoKeys));
}

std::vector<KeyEvent> TranslateAll(const std::vector<ConsoleKeyRecord>& records) {
    ConsoleKeyTranslator translator;
    std::vector<KeyEvent> keys;
    for (const auto& record : records) {
        if (std::optional<KeyEvent> key = translator.Translate(record)) {
            keys.push_back(*key);
        }
    }
    return keys;
}

// Alt held and digits typed on the keypad: one character when Alt is let go. The console's own
// composition, reported with the release, wins over the digits; without digits the release types
// nothing.
TEST(ConsoleKeyTranslator, AltWithTheNumericKeypadComposesOneCharacter) {
    auto digit = [](int d) { return Down(static_cast<std::uint16_t>(ck::kNumpad0 + d), 0, kAlt); };
    struct Case {
        const char* name;
        std::vector<ConsoleKeyRecord> records;
        std::vector<KeyEvent> keys;
    };
    const Case kCases[] = {
        {"Alt 1 3 0",
         {Down(ck::kMenu, 0, kAlt), digit(1), digit(3), digit(0), Up(ck::kMenu)},
         {C(0x82)}},
        {"Alt 6 5 then a", {digit(6), digit(5), Up(ck::kMenu), Down('A', u'a')}, {C('A'), C('a')}},
        {"Alt 3 2 1 wraps at 256", {digit(3), digit(2), digit(1), Up(ck::kMenu)}, {C(0x41)}},
        {"Alt 0 alone", {digit(0), Up(ck::kMenu)}, {}},
        {"the console's own character",
         {digit(1), digit(3), digit(0), Up(ck::kMenu, u'\u00E9')},
         {C(0x82)}},
        {"Alt 0 2 3 3 composed by the console",
         {digit(0), digit(2), Up(ck::kMenu, u'\u00E9')},
         {C(0x82)}},
        {"a key between the digits ends the code",
         {digit(6), Down('B', u'b', kAlt), Up(ck::kMenu)},
         {X(0x30)}},
        // wine puts the letter on the release of Alt too: Alt-a is the bell's key alone.
        {"Alt-a with its character on the release",
         {Down(ck::kMenu, 0, kAlt), Down('A', u'a', kAlt), Up('A', u'a', kAlt),
          Up(ck::kMenu, u'a')},
         {X(0x1E)}},
        {"a key between the digits, its character on the release",
         {digit(6), Down('B', u'b', kAlt), Up(ck::kMenu, u'b')},
         {X(0x30)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateAll(c.records), c.keys);
    }
}

// A look at the console finds the records typed ahead of a break and the break that its handler
// saw meanwhile: the characters go in first, each repeated as the record says, then the break
// and the Ctrl-C presses the handler counted.
TEST(ConsoleKeyTranslator, RecordsTypedBeforeABreakComeFirst) {
    struct Case {
        const char* name;
        std::vector<ConsoleKeyRecord> records;
        ConsoleControlEvents control;
        std::vector<KeyEvent> keys;
    };
    ConsoleKeyRecord twoOs{true, 2, 'O', 0, u'o', 0};
    const Case kCases[] = {
        {"Joe, then Ctrl-Break",
         {Down('J', u'J', kShift), Up('J', u'J', kShift), Down('O', u'o'), Up('O', u'o'),
          Down('E', u'e')},
         {true, 0},
         {C('J'), C('o'), C('e'), BreakKey()}},
        {"a held key, then Ctrl-C twice at the handler",
         {twoOs},
         {false, 2},
         {C('o'), C('o'), C(0x03), C(0x03)}},
        {"both at once", {Down('A', u'a')}, {true, 1}, {C('a'), BreakKey(), C(0x03)}},
        {"a break alone", {}, {true, 0}, {BreakKey()}},
        {"no event at all", {Up('A', u'a')}, {}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ConsoleKeyTranslator translator;
        std::deque<KeyEvent> keys{C('x')};  // a key taken at an earlier look stays first
        translator.Append(c.records, c.control, keys);
        std::vector<KeyEvent> expected{C('x')};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(std::vector<KeyEvent>(keys.begin(), keys.end()), expected);
    }
}

}  // namespace
