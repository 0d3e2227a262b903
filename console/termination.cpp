// The ends of the program and the termination sequence.
#include "console/termination.h"

#include <cstdio>
#include <string_view>

#include "console/key_wait.h"
#include "console/screen_output.h"
#include "console/std_output.h"

namespace {

constexpr int kBreakExitStatus = 130;
constexpr int kExitKeyPause = 100;  // milliseconds; keys typed before its end do not count
constexpr std::string_view kModuleField = "POINTS  ";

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
    ShowAndReadKey(console);
    WriteStandardOutput(console, "\r\n");
}

// The console's part, shown; giving the break key back is last, since the platform hands the
// terminal itself back there, before a break can end the process.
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

CallSite CallSiteOf(const SourceSite& where) {
    return CallSite{FileNumber(where.file), static_cast<std::uint16_t>(where.line)};
}

std::string ErrorReport(ErrorNumber number, CallSite site) {
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site.segment),
                  static_cast<unsigned>(site.offset));
    std::string report = "\r\n";
    report += ErrorMessage(number);
    report += " in module ";
    report += kModuleField;
    report += " at address ";
    report += address;
    report += "\r\n";
    return report;
}

void EndProgram() { throw Termination{Termination::Kind::Normal, {}, {}}; }

void BreakStop() { throw Termination{Termination::Kind::Break, {}, {}}; }

int FinishProgram(Console& console, const Termination& end) {
    if (end.kind == Termination::Kind::Error) {
        WriteStandardOutput(console, ErrorReport(end.error, end.site));
    } else if (end.kind == Termination::Kind::Break) {
        console.keyboard.DiscardTypeAhead();
        WriteStandardOutput(console, "*Break*");
    }
    auto hooks = std::move(console.endOfRunHooks);
    for (auto& hook : hooks) {
        hook(console);
    }
    const auto& state = console.state;
    if (end.kind != Termination::Kind::Normal && !state.inputRedirected &&
        !state.outputRedirected) {
        ExitKeyPrompt(console);
    }
    PutConsoleBack(console);
    return ExitStatus(end);
}
