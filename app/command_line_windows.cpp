// The command line of the Windows build: /? as well, as Windows programs answer it, and the
// documents that come beside the program in its ZIP package.
#include "app/command_line.h"

const CommandLineConventions& SystemCommandLine() {
    static constexpr CommandLineConventions kWindows{
        .helpSwitch = "/?",
        .optionLines =
            "  /?, -h, --help  display this help and exit\n"
            "  -V, --version   output version information and exit\n",
        .documents =
            "README.txt and tvrnk.txt, beside tvrnk.exe, describe the dialogue, the editing\n"
            "keys, scripted use and the exit status.\n",
    };
    return kWindows;
}
