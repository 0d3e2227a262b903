// The command line of the POSIX build: the GNU options alone, and the manual page.
#include "app/command_line.h"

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
