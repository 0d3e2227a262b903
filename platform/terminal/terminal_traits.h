// What a terminal's name (TERM) tells about the way it shows the screen.
#pragma once

#include <cstdint>
#include <string_view>

// Whether erased cells take the current background colour (bce). GNU screen by default does not
// (its names screen, screen-*, screen.*, unless they name a bce variant); the others do, tmux too.
bool ErasesInBackgroundColour(std::string_view term);

// Whose reading settles the few sequences that terminals send for different keys: st's, where
// ESC [ P is Del and ESC [ M Ctrl-Del, or the others', where they are F1 and a mouse report.
enum class KeyFamily : std::uint8_t { Common, St };

// st's names (st, st-*, stterm, stterm-*) read by st's keys; every other name by the common ones.
KeyFamily KeyFamilyOf(std::string_view term);

// Whether the terminal is the Linux console (its names linux, linux-*, linux2.6 and the like),
// which has sequences of its own for the cursor's shape.
bool IsLinuxConsole(std::string_view term);

// The cursor style query (DECRQSS for DECSCUSR): the terminal answers with the style in force.
inline constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";

// Whether the terminal answers the cursor style query: the Linux console would show the query as
// text, and PuTTY and rxvt-unicode ignore it.
bool AnswersCursorStyleQuery(std::string_view term);

// The cursor style (DECSCUSR's number) that gives the terminal its own default shape back: 0,
// which most terminals take as their configured shape, but rxvt-unicode (its names rxvt,
// rxvt-*) as a blinking block, where its default is a steady one (2).
int DefaultCursorStyle(std::string_view term);

// Whether the terminal gets the cursor colour sequences (OSC 12, OSC 112): the Linux console
// knows no such sequence and might show it as text; st (its names st, st-*, stterm, stterm-*)
// takes the colour but cannot reset it, and its cursor has a light grey of its own. rxvt-unicode
// cannot reset it either, but draws the cursor in its own text colour without it, black on its
// default theme: it gets the colour, and keeps it after the end.
bool TakesCursorColour(std::string_view term);

// Whether an underline cursor could hide on the program's black cells, so that blocks stand for
// it: mlterm, known by its names (mlterm, mlterm-*) or by the MLTERM variable that it sets
// whatever TERM says, draws its underline in its own text colour whatever it is told, black on
// its default theme.
bool WantsBlockCursors(std::string_view term, bool mltermVariableSet);
