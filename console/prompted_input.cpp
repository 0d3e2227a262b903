// Reading one answer: the prompt, the line editor, the new line and the item scan.
#include "console/prompted_input.h"

#include "console/line_editor.h"
#include "console/screen_output.h"
#include "console/std_output.h"

namespace {

bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

Text WithoutTrailingBlanks(const Text& text) {
    auto last = text.find_last_not_of(' ');
    return last == Text::npos ? Text{} : text.substr(0, last + 1);
}

// The prompt is written as it comes, without the fit check of a text item: when it does not fit
// in the rest of the row it simply continues on the next one.
void WritePrompt(Console& console, const Text& bytes) {
    if (console.state.outputRedirected) {
        WriteRedirected(console, bytes);
        return;
    }
    for (char c : bytes) {
        PutByte(console, static_cast<std::uint8_t>(c));
    }
    SyncCursor(console);
}

// The line ends on the screen whenever the line was shown there; on a redirected output the
// line editor's Enter has already written the line end.
void EndTypedLine(Console& console) {
    if (TypedLineShown(console.state)) {
        NewLine(console);
        SyncCursor(console);
    }
}

}  // namespace

std::optional<Text> ScanTextItem(const Text& line) {
    std::size_t i = 0;
    while (i < line.size() && IsScanBlank(line[i])) {
        ++i;
    }
    if (i == line.size()) {
        return Text{};
    }
    if (line[i] == '"') {
        auto close = line.find('"', i + 1);
        if (close == Text::npos) {
            return line.substr(i + 1);
        }
        auto rest = line.find_first_not_of(' ', close + 1);
        if (rest != Text::npos) {
            return std::nullopt;
        }
        return line.substr(i + 1, close - i - 1);
    }
    auto comma = line.find(',', i);
    if (comma != Text::npos) {
        return std::nullopt;
    }
    return WithoutTrailingBlanks(line.substr(i));
}

Text PromptedInput(Console& console, const Text& prompt, QuestionMark questionMark,
                   SourceSite where) {
    for (;;) {
        WritePrompt(console, questionMark == QuestionMark::With ? prompt + "? " : prompt);
        Text line = LineEditor(console).Edit(where);
        EndTypedLine(console);
        if (auto item = ScanTextItem(line)) {
            return *item;
        }
        PrintText(console, "", Ending::LineEnd);
        PrintText(console, "Redo from start", Ending::LineEnd);
    }
}
