// The Windows console's key event records as PC key events: virtual keys, their control state
// and the character typed, turned into characters, PC extended codes and the break key. Pure: it
// names no system header, so it is built and tested on every system.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "platform/keyboard.h"

// One key event record as ReadConsoleInputW gives it, in the console's own numbering.
struct ConsoleKeyRecord {
    bool keyDown = true;
    std::uint16_t repeatCount = 1;
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    char16_t character = 0;  // the UTF-16 unit typed, 0 for none
    std::uint32_t controlState = 0;
};

// The console's control state flags and the virtual keys the translation names.
namespace console_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kEnhanced = 0x0100;

inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl-Break
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShiftKey = 0x10;
inline constexpr std::uint16_t kControlKey = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21;
inline constexpr std::uint16_t kNext = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kSnapshot = 0x2C;  // PrtSc
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kNumpad0 = 0x60;
inline constexpr std::uint16_t kNumpad9 = 0x69;
inline constexpr std::uint16_t kF1 = 0x70;
inline constexpr std::uint16_t kF12 = 0x7B;
inline constexpr std::uint16_t kOemPlus = 0xBB;  // the = and + key
inline constexpr std::uint16_t kOemMinus = 0xBD;
}  // namespace console_key

// What the console's control handler saw since it was last asked: Ctrl-Break, and the Ctrl-C
// presses that it sends there rather than as records.
struct ConsoleControlEvents {
    bool ctrlBreak = false;
    int ctrlC = 0;
};

// Turns records into key events. It keeps one state: the digits typed on the numeric keypad
// while Alt is held, which become one character when Alt is let go, as on the PC.
class ConsoleKeyTranslator {
public:
    // The key event of one record, if it makes one: key-ups make none but the release of Alt
    // after digits on the numeric keypad, which gives the character composed (the console's own,
    // when it reports one, else the code of the digits modulo 256); modifier keys alone make none,
    // nor does a character that code page 437 cannot show. Each record makes one event; the
    // caller repeats it repeatCount times.
    std::optional<KeyEvent> Translate(const ConsoleKeyRecord& record);

    // Appends the events of the records read from the console's input buffer, each repeated
    // repeatCount times (up to 255), and then those of the control events seen while they
    // waited: a break typed right after some characters reaches the handler ahead of their
    // records, and the characters are put in before it, as they were typed.
    void Append(std::span<const ConsoleKeyRecord> records, ConsoleControlEvents control,
                std::deque<KeyEvent>& keys);

private:
    std::optional<KeyEvent> AltReleased(const ConsoleKeyRecord& record);

    int altDigits_ = -1;  // the code composed so far, -1 when no digit was typed
};
