// The command line of the Windows build: /? as well, as Windows programs answer it, and the
// documents that come beside the program in its ZIP package.
#include <io.h>

#include <algorithm>
#include <climits>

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

// Through the C run-time's descriptors, which set errno, as the C library writes the streams.
bool WriteStandardStream(StandardStream stream, std::string_view text) {
    int fd = stream == StandardStream::Output ? 1 : 2;
    while (!text.empty()) {
        auto size = static_cast<unsigned>(std::min<std::size_t>(text.size(), INT_MAX));
        int written = _write(fd, text.data(), size);
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
