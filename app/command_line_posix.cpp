// The command line of the POSIX build: the GNU options alone, the manual page, and the answer
// written with the POSIX layer's write-all loop.
#include <unistd.h>

#include "app/command_line.h"
#include "platform/posix/write_all.h"

const CommandLineConventions& SystemCommandLine() {
    static constexpr CommandLineConventions kPosix{
        .helpSwitch = {},
        .optionLines =
            "  -h, --help     display this help and exit\n"
            "  -V, --version  output version information and exit\n",
        .documents =
            "The manual page, man tvrnk, describes the dialogue, the editing keys, scripted\n"
            "use and the exit status.\n",
    };
    return kPosix;
}

bool WriteStandardStream(StandardStream stream, std::string_view text) {
    return WriteAll(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO, text);
}
