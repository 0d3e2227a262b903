// How a VT-family terminal shows the PC screen: its character set and the ways it differs from
// the common case, as its name and the user's settings tell.
#pragma once

#include "platform/terminal/terminal_charset.h"

struct TerminalOptions {
    TerminalCharset charset = TerminalCharset::Utf8();  // how the terminal shows glyphs
    bool linuxConsole = false;    // TERM=linux: its own cursor shape sequences
    bool backgroundErase = true;  // erased cells take the current background colour
    bool colour = true;           // false: no colour, a coloured background in reverse video
    // The cursor in the PC's light grey for the run: a terminal whose own cursor colour is its
    // text colour would draw it black on the PC's black cells.
    bool cursorColour = false;
    // The terminal's style for DECSCUSR 0 is not its default one: the style handed back when it
    // names none.
    int defaultCursorStyle = 0;
    // The terminal draws an underline cursor in its own text colour whatever it is told: the
    // cursor is a steady block in overwrite mode, a blinking one in insert mode.
    bool blockCursors = false;
};
