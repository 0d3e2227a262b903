// Screen output: clearing, colours and text items written into the cells of the output window,
// or to standard output when it is not the console.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/print_zone.h"
#include "console/text.h"

// Blanks the output window and the bottom row in the current attribute (or draws the soft-key
// line there while it is shown) and puts the cursor at row 1, column 1.
void ClearScreen(Console& console);

// Makes foreground colour 0..31 the colour of what follows; above 31 "Illegal function call".
void SetColor(Console& console, int foreground);

// Writes one text item with its ending to the screen, the redirected standard output or, while
// one is selected, the file channel, whose failures are reported at the caller's place.
void PrintText(Console& console, const Text& text, Ending ending,
               SourceSite where = SourceSite::Here());

// Shows the soft-key line on the bottom row if it is hidden, hides it if it is shown.
void ToggleSoftKeyLine(Console& console);

// Draws the soft-key line, or blanks the bottom row, as softKeyLineShown says.
void DrawSoftKeyLine(Console& console);

// Writes one byte at the cursor in the current attribute, wrapping first when the cursor stands
// beyond column W; used by the line editor too.
void PutByte(Console& console, std::uint8_t byte);

// Moves the cursor to column 1 of the next row, scrolling the output window at its bottom.
void NewLine(Console& console);

// Sounds the bell: the byte 07h to standard output, which on the console rings the display.
void Bell(Console& console);
