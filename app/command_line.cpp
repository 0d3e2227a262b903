// The answers to --help and --version, written to standard output before the terminal is set up.
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// HelpText joins this with the system's option lines, so it ends in a blank line and the options
// start directly below.
constexpr std::string_view kHelpStart =
    "Usage: tvrnk [OPTION]... [ARGUMENT]...\n"
    "Register one bulletin-board user as an FTN point: ask for the user's name, FTN\n"
    "address and the mailer's main outbound directory, show the hold flow file\n"
    "derived from them and, once confirmed, append the user to POINTS.CTL in the\n"
    "current directory.\n"
    "\n";

constexpr std::string_view kOtherArguments =
    "\n"
    "Any other argument, such as a node number or a drop file name passed by a\n"
    "board's menu, is ignored.\n"
    "\n";

constexpr std::string_view kHelpEnd =
    "\n"
    "Report bugs to: maintainers@users.noreply.example\n";

constexpr std::string_view kVersionNotice =
    "Copyright (C) 2026 the tvrnk authors\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

CommandLineRequest ReadCommandLine(std::span<const char* const> arguments,
                                   const CommandLineConventions& conventions) {
    // Skips the program's name. An empty span has no name to skip, and an offset of 1 would lie
    // beyond its end, which subspan does not allow.
    for (std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        if (argument == "--") {
            break;
        }
        // Without the test for an empty switch, an empty argument "" would match the POSIX
        // conventions, which have no switch of their own, and show the help.
        if (argument == "-h" || argument == "--help" ||
            (!conventions.helpSwitch.empty() && argument == conventions.helpSwitch)) {
            return CommandLineRequest::ShowHelp;
        }
        // The first match returns, so "-V --help" shows the version and "-- --help" starts the
        // dialogue.
        if (argument == "-V" || argument == "--version") {
            return CommandLineRequest::ShowVersion;
        }
    }
    return CommandLineRequest::RunDialogue;
}

std::string HelpText(const CommandLineConventions& conventions) {
    std::string text(kHelpStart);
    text += conventions.optionLines;
    text += kOtherArguments;
    text += conventions.documents;
    text += kHelpEnd;
    return text;
}

std::string VersionText() { return "tvrnk " TVRNK_VERSION "\n" + std::string(kVersionNotice); }

int AnswerCommandLine(CommandLineRequest request) {
    // Whatever is not ShowVersion gets the help text, so main sends RunDialogue elsewhere before
    // calling this.
    std::string text = request == CommandLineRequest::ShowVersion ? VersionText() : HelpText();
    if (WriteStandardStream(StandardStream::Output, text)) {
        return 0;
    }
    // Kept before the message is built, since allocating its strings may change errno.
    int error = errno;
    std::string message = std::string("tvrnk: write error: ") + std::strerror(error) + "\n";
    // Nothing is left to tell if this write fails too; the status is 1 either way.
    [[maybe_unused]] bool reported = WriteStandardStream(StandardStream::Error, message);
    return 1;
}
