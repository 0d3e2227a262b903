// Writing "to standard output": the bytes go to the redirected output as they are, or, when
// standard output is the console, onto the screen as a teletype would show them.
#pragma once

#include <string_view>

#include "console/console.h"

// Writes bytes to standard output. On the console, CR returns to column 1, LF moves down a row
// (scrolling the whole screen at the bottom row) and BEL rings the bell.
void WriteStandardOutput(Console& console, std::string_view bytes);

// Writes bytes to the redirected standard output and counts them into its column.
void WriteRedirected(Console& console, std::string_view bytes);

// Writes bytes and a CR LF to the redirected standard output, in one write; its column is 1 again.
void EndRedirectedLine(Console& console, std::string_view bytes = {});
