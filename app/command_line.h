// The program's command line: --help and --version are answered before anything else; every
// other argument, such as a node number or a drop file name from a board's menu, is ignored.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class CommandLineRequest { RunDialogue, ShowHelp, ShowVersion };

// What the command line is like on a system: its own spelling of the help option, and the
// parts of the usage text that differ, each in whole lines.
struct CommandLineConventions {
    std::string_view helpSwitch;   // answered as --help, such as Windows' "/?"; empty for none
    std::string_view optionLines;  // the options with what each does
    std::string_view documents;    // where the program's documentation is
};

// The conventions of the system the program is built for.
const CommandLineConventions& SystemCommandLine();

enum class StandardStream { Output, Error };

// Writes text whole to stream as the system the program is built for writes it; false, with
// errno telling why, when the stream takes no more.
bool WriteStandardStream(StandardStream stream, std::string_view text);

// What the command line, as main receives it (the program's name first, when there is one),
// asks for: the first of -h, --help, the help switch, -V and --version decides, an argument
// "--" ends the options, and anything else is passed over.
CommandLineRequest ReadCommandLine(std::span<const char* const> arguments,
                                   const CommandLineConventions& conventions = SystemCommandLine());

// The usage text, in lines of at most 79 columns, ending with a line end.
std::string HelpText(const CommandLineConventions& conventions = SystemCommandLine());
// The version text; its first line is the program's name and its version.
std::string VersionText();

// Writes the text ShowHelp or ShowVersion asks for to standard output: the exit status, 0, or 1
// after a message on standard error when the text could not be written.
int AnswerCommandLine(CommandLineRequest request);
