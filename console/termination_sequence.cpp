// The termination sequence: the report, the channels closed, the exit key prompt and the console
// handed back, in that order.
#include "console/termination_sequence.h"

#include <string>
#include <string_view>

#include "console/file_channel.h"
#include "console/key_wait.h"
#include "console/screen_output.h"
#include "console/std_output.h"

namespace {

constexpr int kBreakExitStatus = 130;
constexpr int kExitKeyPause = 100;  // milliseconds; keys typed before its end do not count

void ExitKeyPrompt(Console& console) {
    WriteStandardOutput(console, "\r\nHit any key to return to system");
    console.screen.Flush();
    console.process.Sleep(kExitKeyPause);
    console.keyboard.DiscardTypeAhead();
    ShowAndReadKey(console);
    WriteStandardOutput(console, "\r\n");
}

// The console's part, shown; handing the console back is last, since the platform gives the
// break key back there, after the terminal itself, before a break can end the process.
void PutConsoleBack(Console& console) {
    if (console.state.softKeyLineShown) {
        console.state.softKeyLineShown = false;
        DrawSoftKeyLine(console);
    }
    console.screen.SetCursorShape(CursorShape::Original);
    console.screen.SetCursorVisible(true);
    console.streams.FlushOutput();
    console.screen.Flush();
    console.process.HandConsoleBack();
}

// Once the console is back, so that the line comes as any other program's would.
void ReportOnStandardError(Console& console, const Termination& end) {
    const auto& state = console.state;
    std::string words =
        end.systemError != 0 ? console.files.SystemMessage(end.systemError) : std::string();
    std::string line =
        ErrorLine(end, words, state.inputHeldLineFeed && !state.inputHeldCarriageReturn);
    if (!line.empty()) {
        console.streams.WriteErrorLine(line);
    }
}

int ExitStatus(const Termination& end) {
    switch (end.kind) {
        case Termination::Kind::Normal:
            return 0;
        case Termination::Kind::Error:
            return static_cast<int>(end.error);
        case Termination::Kind::Break:
            return kBreakExitStatus;
    }
    return 0;
}

}  // namespace

int FinishProgram(Console& console, const Termination& end) {
    if (end.kind == Termination::Kind::Error) {
        WriteStandardOutput(console, ErrorReport(end.error, end.site));
    } else if (end.kind == Termination::Kind::Break) {
        console.keyboard.DiscardTypeAhead();
        WriteStandardOutput(console, "*Break*");
    }
    CloseEveryChannel(console.channels, console.files);
    const auto& state = console.state;
    if (end.kind != Termination::Kind::Normal && !state.inputRedirected &&
        !state.outputRedirected) {
        ExitKeyPrompt(console);
    }
    PutConsoleBack(console);
    if (!console.channels.notice.empty()) {
        console.streams.WriteErrorLine(console.channels.notice);
    }
    ReportOnStandardError(console, end);
    return ExitStatus(end);
}
