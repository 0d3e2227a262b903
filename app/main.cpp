// The program's entry: the POSIX platform, the console on it, the dialogue, and the one place
// where the program's ends are caught and completed.
#include <unistd.h>

#include <new>

#include "console/console.h"
#include "console/error_number.h"
#include "console/termination.h"
#include "platform/posix/posix_platform.h"
#include "registration/registration_dialogue.h"

namespace {

constexpr char kStartOutOfMemory[] = "\r\nOut of memory\r\n";

int Run(PosixPlatform& platform) {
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
    return 0;
}

}  // namespace

int main() {
    try {
        PosixPlatform platform;
        return Run(platform);
    } catch (const std::bad_alloc&) {
        // Too little memory to start: reported without a place, nothing to close or put back.
        [[maybe_unused]] auto written = write(1, kStartOutOfMemory, sizeof kStartOutOfMemory - 1);
        return static_cast<int>(ErrorNumber::OutOfMemory);
    }
}
