// The program's entry: the platform the build is for, the console on it, the dialogue, and the
// one place where the program's ends are caught and completed.
#include <new>

#include "app/command_line.h"
#include "console/console.h"
#include "console/error_number.h"
#include "console/termination_sequence.h"
#include "platform/memory_reserve.h"
#include "platform/system_platform.h"
#include "registration/registration_dialogue.h"

namespace {

int Run(SystemPlatform& platform) {
    Console console(platform.Screen(), platform.Keys(), platform.Streams(), platform.Files(),
                    platform.ThisProcess());
    try {
        StartConsole(console);
        RegistrationDialogue(console);
    } catch (const Termination& end) {
        return FinishProgram(console, end);
    } catch (const std::bad_alloc&) {
        // Memory ran out outside the text services, which report it themselves.
        return FinishProgram(console,
                             Termination{Termination::Kind::Error, ErrorNumber::OutOfMemory, {}});
    }
    // The dialogue's normal end, completed as EndProgram's without the cost of a throw: the
    // first one in a run looks through every unwind table of the program.
    return FinishProgram(console, Termination{Termination::Kind::Normal, {}, {}});
}

// Too little memory to start: reported without a place, nothing to close or put back.
int StartOutOfMemory() {
    WriteStartReport(kOutOfMemoryReport);
    WriteStartErrorLine(kOutOfMemoryLine);
    return kOutOfMemoryStatus;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the platform exists, so --help and --version never touch the terminal.
    auto request = ReadCommandLine({argv, static_cast<std::size_t>(argc)});
    if (request != CommandLineRequest::RunDialogue) {
        return AnswerCommandLine(request);
    }
    if (!ReserveMemoryForTheEnd(EndAtOnce)) {
        return StartOutOfMemory();
    }
    try {
        SystemPlatform platform;
        return Run(platform);
    } catch (const std::bad_alloc&) {
        return StartOutOfMemory();
    }
}
