// The ends of the program and the termination sequence.
#include "console/termination.h"

#include <string_view>

#include "console/run_error.h"
#include "console/screen_output.h"
#include "console/std_output.h"

namespace {

constexpr int kBreakExitStatus = 130;
constexpr int kExitKeyPause = 100;  // milliseconds; keys typed before its end do not count

// The source file's base name, numbered by a hash that stays the same from build to build.
std::uint16_t FileNumber(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

void ExitKeyPrompt(Console& console) {
    WriteStandardOutput(console, "\r\nHit any key to return to system");
    console.screen.Flush();
    console.process.Sleep(kExitKeyPause);
    console.keyboard.DiscardTypeAhead();
    console.screen.Flush();
    console.keyboard.ReadKey();
    WriteStandardOutput(console, "\r\n");
}

void PutConsoleBack(Console& console) {
    if (console.state.softKeyLineShown) {
        console.state.softKeyLineShown = false;
        DrawSoftKeyLine(console);
    }
    console.screen.SetCursorShape(CursorShape::Original);
    console.screen.SetCursorVisible(true);
    console.screen.Flush();
    console.process.SetSystemBreakHandling(true);
}

int ExitStatus(const Termination& end) {
    switch (end.kind) {
        case Termination::Kind::Normal:
            return 0;
        case Termination::Kind::Error:
            return end.number;
        case Termination::Kind::Break:
            return kBreakExitStatus;
    }
    return 0;
}

}  // namespace

CallSite CallSiteOf(const SourceSite& where) {
    return CallSite{FileNumber(where.file), static_cast<std::uint16_t>(where.line)};
}

void EndProgram() { throw Termination{Termination::Kind::Normal, 0, {}}; }

void BreakStop() { throw Termination{Termination::Kind::Break, 1, {}}; }

int FinishProgram(Console& console, const Termination& end) {
    if (end.kind == Termination::Kind::Error) {
        WriteStandardOutput(console, ErrorReport(end.number, end.site));
    } else if (end.kind == Termination::Kind::Break) {
        console.keyboard.DiscardTypeAhead();
        WriteStandardOutput(console, "*Break*");
    }
    auto hooks = std::move(console.endOfRunHooks);
    for (auto& hook : hooks) {
        hook(console);
    }
    const auto& state = console.state;
    if (end.number != 0 && !state.inputRedirected && !state.outputRedirected) {
        ExitKeyPrompt(console);
    }
    PutConsoleBack(console);
    return ExitStatus(end);
}
