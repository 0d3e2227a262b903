// The program's command line: --help and --version are answered before anything else; every
// other argument, such as a node number or a drop file name from a board's menu, is ignored.
#pragma once

#include <span>
#include <string>

enum class CommandLineRequest { RunDialogue, ShowHelp, ShowVersion };

// What the command line, as main receives it (the program's name first, when there is one),
// asks for: the first of -h, --help, -V and --version decides, an argument "--" ends the
// options, and anything else is passed over.
CommandLineRequest ReadCommandLine(std::span<const char* const> arguments);

// The usage text, in lines of at most 79 columns, ending with a line end.
std::string HelpText();
// The version text; its first line is the program's name and its version.
std::string VersionText();

// Writes the text ShowHelp or ShowVersion asks for to standard output: the exit status, 0, or 1
// after a message on standard error when the text could not be written.
int AnswerCommandLine(CommandLineRequest request);
