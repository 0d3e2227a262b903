// Reading one answer. (Stand-in until the line editor is built: no editing keys.)
#include "console/prompted_input.h"

#include "console/run_error.h"
#include "console/screen_output.h"

namespace {

Text ReadLine(Console& console) {
    Text line;
    for (;;) {
        int byte;
        if (console.state.inputRedirected) {
            byte = console.streams.ReadInputByte();
            if (byte < 0) {
                RunError(ErrorNumber::InputPastEndOfFile);
            }
        } else {
            console.screen.Flush();
            KeyEvent key = console.keyboard.ReadKey();
            if (key.type != KeyEvent::Type::Character) {
                continue;
            }
            byte = key.code;
        }
        if (byte == '\r') {
            return line;
        }
        if (byte >= 0x20) {
            line += static_cast<char>(byte);
            if (!console.state.outputRedirected) {
                PutByte(console, static_cast<std::uint8_t>(byte));
                SyncCursor(console);
            }
        }
    }
}

}  // namespace

std::optional<Text> ScanTextItem(const Text& line) {
    auto first = line.find_first_not_of(' ');
    if (first == Text::npos) {
        return Text{};
    }
    auto last = line.find_last_not_of(' ');
    return line.substr(first, last - first + 1);
}

Text PromptedInput(Console& console, const Text& prompt, QuestionMark questionMark) {
    PrintText(console, questionMark == QuestionMark::With ? prompt + "? " : prompt,
              Ending::SameLine);
    Text line = ReadLine(console);
    if (console.state.outputRedirected) {
        console.streams.WriteOutput(line + "\r\n");
        console.state.redirectedColumn = 1;
    } else {
        NewLine(console);
    }
    return *ScanTextItem(line);
}
