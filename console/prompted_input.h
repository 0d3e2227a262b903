// Reading one answer: the prompt, the line editor and the item taken from the typed line.
#pragma once

#include <optional>

#include "console/console.h"
#include "console/source_site.h"
#include "console/text.h"

enum class QuestionMark { Without, With };

// Shows the prompt (and "? " with the question mark), lets the operator type a line and gives
// the one item it holds; a line that does not form one item gets "Redo from start" and the
// question again. The end of redirected input is "Input past end of file", reported at where.
Text PromptedInput(Console& console, const Text& prompt, QuestionMark questionMark,
                   SourceSite where = SourceSite::Here());

// The one item of a typed line, or nothing when the line does not form exactly one item.
std::optional<Text> ScanTextItem(const Text& line);
