// The PC's keys by name: the extended codes the BIOS reports after 00h for keys without a
// character, and the control characters of the keys the console acts on.
#pragma once

#include <cstdint>

// clang-format off
// The PC extended key codes. Each run of keys takes the codes that follow its first one.
enum class PcKey : std::uint8_t {
    Ctrl2 = 0x03,
    ShiftTab = 0x0F,
    AltQ = 0x10, AltW, AltE, AltR, AltT, AltY, AltU, AltI, AltO, AltP,
    AltA = 0x1E, AltS, AltD, AltF, AltG, AltH, AltJ, AltK, AltL,
    AltZ = 0x2C, AltX, AltC, AltV, AltB, AltN, AltM,
    F1 = 0x3B, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    Home = 0x47, Up, PgUp,
    Left = 0x4B,
    Right = 0x4D,
    End = 0x4F, Down, PgDn, Ins, Del,
    ShiftF1 = 0x54, ShiftF2, ShiftF3, ShiftF4, ShiftF5, ShiftF6, ShiftF7, ShiftF8, ShiftF9, ShiftF10,
    CtrlF1 = 0x5E, CtrlF2, CtrlF3, CtrlF4, CtrlF5, CtrlF6, CtrlF7, CtrlF8, CtrlF9, CtrlF10,
    AltF1 = 0x68, AltF2, AltF3, AltF4, AltF5, AltF6, AltF7, AltF8, AltF9, AltF10,
    CtrlPrtSc = 0x72, CtrlLeft, CtrlRight, CtrlEnd, CtrlPgDn, CtrlHome,
    Alt1 = 0x78, Alt2, Alt3, Alt4, Alt5, Alt6, Alt7, Alt8, Alt9, Alt0, AltMinus, AltEquals,
    CtrlPgUp = 0x84,
    F11 = 0x85, F12, ShiftF11, ShiftF12, CtrlF11, CtrlF12, AltF11, AltF12,
    CtrlUp = 0x8D,
    CtrlDown = 0x91, CtrlIns, CtrlDel, CtrlTab,
    AltHome = 0x97, AltUp, AltPgUp,
    AltLeft = 0x9B,
    AltRight = 0x9D,
    AltEnd = 0x9F, AltDown, AltPgDn, AltIns, AltDel,
    AltTab = 0xA5,
};

// The control characters, 00h to 1Fh, by the key that types them. 00h never comes from the
// keyboard as a character (Ctrl-2 is an extended key); redirected input can hold it.
enum class PcChar : std::uint8_t {
    Nul = 0x00, CtrlA, CtrlB, CtrlC, CtrlD, CtrlE, CtrlF, CtrlG,
    Backspace = 0x08, Tab, CtrlJ, CtrlK, CtrlL, Enter, CtrlN, CtrlO,
    CtrlP = 0x10, CtrlQ, CtrlR, CtrlS, CtrlT, CtrlU, CtrlV, CtrlW,
    CtrlX = 0x18, CtrlY, CtrlZ, Esc, CtrlBackslash, CtrlRightBracket, CtrlCaret, CtrlUnderscore,
};
// clang-format on

constexpr std::uint8_t CodeOf(PcKey key) { return static_cast<std::uint8_t>(key); }
constexpr std::uint8_t CodeOf(PcChar character) { return static_cast<std::uint8_t>(character); }
