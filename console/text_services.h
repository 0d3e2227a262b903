// The text services: searching, cutting, measuring, comparing, joining and upper-casing texts.
// Positions are 1-based 16-bit numbers; 0 means absent. Each service that builds a new text fails
// with "Out of string space" when the storage for texts is exhausted.
#pragma once

#include <cstdint>

#include "console/source_site.h"
#include "console/text.h"

// The first position of pattern in text, searching from the first byte; 0 when absent or when
// text is empty; 1 for an empty pattern in a non-empty text.
std::int16_t FindText(const Text& text, const Text& pattern);

// The first n bytes; "Illegal function call" for n below 0.
Text LeftPart(const Text& text, int n, SourceSite where = SourceSite::Here());

// The last n bytes; "Illegal function call" for n below 0.
Text RightPart(const Text& text, int n, SourceSite where = SourceSite::Here());

// Up to n bytes from position start on; "Illegal function call" for n below 0, then for start
// below 1.
Text MidPart(const Text& text, int start, int n, SourceSite where = SourceSite::Here());

// The ASCII letters a..z in capitals; every other byte unchanged.
Text UpperCase(const Text& text, SourceSite where = SourceSite::Here());

// The number of bytes.
std::int16_t TextLength(const Text& text);

// Yes when both hold the same bytes in the same order; letter case matters.
bool SameText(const Text& a, const Text& b);

// a followed by b; "Illegal function call" when the result would exceed 32,767 bytes.
Text JoinText(const Text& a, const Text& b, SourceSite where = SourceSite::Here());
