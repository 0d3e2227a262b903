// Reading the number that a text begins with.
#pragma once

#include "console/source_site.h"
#include "console/text.h"

// The number at the start of text in the decimal or the &H/&O radix form, 0 when there is none;
// "Overflow" beyond the double range, "Type mismatch" for a type mark the number does not allow.
double NumberPrefix(const Text& text, SourceSite where = SourceSite::Here());
