// The program's entry: the POSIX platform, the console on it, the dialogue, and the one place
// where the program's ends are caught and completed.
#include "console/console.h"
#include "console/termination.h"
#include "platform/posix/posix_platform.h"
#include "registration/registration_dialogue.h"

int main() {
    PosixPlatform platform;
    Console console(platform.Screen(), platform.Keys(), platform.Streams(), platform.Files(),
                    platform.ThisProcess());
    try {
        StartConsole(console);
        RegistrationDialogue(console);
    } catch (const Termination& end) {
        return FinishProgram(console, end);
    }
}
