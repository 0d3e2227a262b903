// The terminal's character set, taken from the user's locale.
#pragma once

#include <string_view>

#include "platform/terminal/terminal_charset.h"

// The character set of a codeset name: UTF-8 for UTF-8 and for ASCII (the C and POSIX locales'
// codeset, taken as UTF-8 as current tools do); for a codeset of one byte a character, its two
// tables, built with iconv; ASCII for any other (a codeset of several bytes a character, or one
// that iconv does not know).
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// The codeset of the user's locale (LC_ALL, LC_CTYPE, LANG), asked without keeping the locale:
// the program's own texts are code page 437 bytes. A locale that is not installed counts by the
// codeset its name gives, else as the C locale.
TerminalCharset CharsetOfLocale();
