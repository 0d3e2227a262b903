// The terminal's keyboard modes for the run, and the bytes that put them back.
//
// At start the modes are saved (XTSAVE, CSI ? Pm s), then set:
//   CSI ?1 l          cursor keys in normal mode (DECCKM reset): plain arrows come as CSI A..D,
//                     so SS3 A..D is only ever PuTTY's Ctrl with an arrow
//   CSI ?1036;1039 h  xterm's Meta and Alt with a key send ESC and the key (metaSendsEscape,
//                     altSendsEscape), not the character with bit 7 set: Alt-a is Alt-a
// At the end they are restored (XTRESTORE, CSI ? Pm r). A terminal that lacks a mode or the save
// ignores it; where the save is unknown, DECCKM stays reset, which is its default.
#pragma once

#include <string_view>

inline constexpr std::string_view kKeyModesStart = "\x1b[?1;1036;1039s\x1b[?1l\x1b[?1036;1039h";
inline constexpr std::string_view kKeyModesRestore = "\x1b[?1;1036;1039r";
