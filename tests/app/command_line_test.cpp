// The command line: which arguments ask for the usage text or the version, and the texts' form.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks which arguments ask for a text and how the two texts are laid out. The request tests are
// tables of Case run through ExpectRequests with fixed conventions, so both kinds of system are
// covered on either build. The text tests use the running system's own conventions instead and
// check the shared frame around them.
struct Case {
    const char* why;
    std::initializer_list<const char*> argv;  // as main receives it, the program's name first
    CommandLineRequest expected;
};

// A system with the GNU options alone, and one that answers /? as well.
constexpr CommandLineConventions kGnuOnly{};
// Both texts stay empty because only ReadCommandLine gets these conventions, and it gives back a
// request.
constexpr CommandLineConventions kWithSwitch{
    .helpSwitch = "/?", .optionLines = {}, .documents = {}};

void ExpectRequests(std::span<const Case> cases, const CommandLineConventions& conventions) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An empty row becomes an empty vector, so not even the first element may be taken for
        // granted.
        std::vector<const char*> argv(c.argv);
        EXPECT_EQ(ReadCommandLine(argv, conventions), c.expected);
    }
}

TEST(ReadCommandLine, OptionsAskForTheirTextAndEverythingElseIsIgnored) {
    using enum CommandLineRequest;
    // The scan starts at the second argument and passes over unknown ones: in 5 --help the help is
    // still found, while -- stops the scan before it. Only a whole argument in the exact case
    // matches, so -hV and --version=1 run the dialogue.
    const Case kCases[] = {
        {"no arguments", {"tvrnk"}, RunDialogue},
        {"not even the program's name", {}, RunDialogue},
        {"long help", {"tvrnk", "--help"}, ShowHelp},
        {"short help", {"tvrnk", "-h"}, ShowHelp},
        {"long version", {"tvrnk", "--version"}, ShowVersion},
        {"short version", {"tvrnk", "-V"}, ShowVersion},
        {"a node number", {"tvrnk", "5"}, RunDialogue},
        {"a node number and a drop file", {"tvrnk", "5", "C:\\BBS\\DOOR.SYS"}, RunDialogue},
        {"an option after other arguments", {"tvrnk", "5", "--help"}, ShowHelp},
        {"the first option decides", {"tvrnk", "--version", "--help"}, ShowVersion},
        {"the first option decides, short", {"tvrnk", "-h", "-V"}, ShowHelp},
        {"-- ends the options", {"tvrnk", "--", "--help"}, RunDialogue},
        {"the program's name is no option", {"--help"}, RunDialogue},
        {"lower-case v", {"tvrnk", "-v"}, RunDialogue},
        {"letters run together", {"tvrnk", "-hV"}, RunDialogue},
        {"an abbreviation", {"tvrnk", "--hel"}, RunDialogue},
        {"a longer word", {"tvrnk", "--helpful"}, RunDialogue},
        {"with a value", {"tvrnk", "--version=1"}, RunDialogue},
        {"another case", {"tvrnk", "--HELP"}, RunDialogue},
        {"an unknown option", {"tvrnk", "-x"}, RunDialogue},
        {"a lone dash", {"tvrnk", "-"}, RunDialogue},
        {"an empty argument", {"tvrnk", ""}, RunDialogue},
        {"no help switch on this system", {"tvrnk", "/?"}, RunDialogue},
    };
    ExpectRequests(kCases, kGnuOnly);
}

// The help switch is one more spelling of --help, with the same place among the options.
TEST(ReadCommandLine, TheHelpSwitchAsksForTheUsageTextWhereHWould) {
    using enum CommandLineRequest;
    const Case kCases[] = {
        {"alone", {"tvrnk", "/?"}, ShowHelp},
        {"after other arguments", {"tvrnk", "5", "/?"}, ShowHelp},
        {"the first option decides", {"tvrnk", "-V", "/?"}, ShowVersion},
        {"before a version option", {"tvrnk", "/?", "--version"}, ShowHelp},
        {"after --", {"tvrnk", "--", "/?"}, RunDialogue},
        {"as the program's name", {"/?"}, RunDialogue},
        {"with more letters", {"tvrnk", "/?x"}, RunDialogue},
        {"another switch", {"tvrnk", "/h"}, RunDialogue},
        {"a dash instead of the slash", {"tvrnk", "-?"}, RunDialogue},
        {"a slash alone", {"tvrnk", "/"}, RunDialogue},
        {"the GNU options still", {"tvrnk", "-h"}, ShowHelp},
        {"and no argument at all", {"tvrnk"}, RunDialogue},
    };
    ExpectRequests(kCases, kWithSwitch);
}

// getline adds no empty line after the final line end, so back() on the result is the last printed
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The system's usage text: the shared lines around its options and its documents.
TEST(CommandLineTexts, HelpIsAGnuStyleUsageTextWithinTheTerminalsWidth) {
    const CommandLineConventions& system = SystemCommandLine();
    std::string help = HelpText();
    // back() and front() below need a character and a line, so an empty text must stop the test.
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    auto lines = Lines(help);
    EXPECT_EQ(lines.front(), "Usage: tvrnk [OPTION]... [ARGUMENT]...");
    EXPECT_EQ(lines.back(), "Report bugs to: maintainers@users.noreply.example");
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 79U) << line;
    }
    // Matches a part only after a blank line and up to a line end, so words in the middle of a
    // line do not count.
    auto has = [&](std::string_view part) {
        return help.find("\n\n" + std::string(part) + "\n") != std::string::npos;
    };
    // The part's own last line end is cut off because has adds one; with both, a blank line would
    // have to follow.
    EXPECT_TRUE(has(system.optionLines.substr(0, system.optionLines.size() - 1)));
    EXPECT_TRUE(has(system.documents.substr(0, system.documents.size() - 1)));
    EXPECT_TRUE(
        has("Any other argument, such as a node number or a drop file name passed by a\n"
            "board's menu, is ignored."));
}

TEST(CommandLineTexts, VersionNamesTheProjectsVersionThenTheCopyrightAndLicence) {
    auto lines = Lines(VersionText());
    // Indexes 0 to 2 are read below, so fewer lines must stop the test.
    ASSERT_GE(lines.size(), 3U);
    // The macro must expand to a string literal for the compiler to join the two.
    EXPECT_EQ(lines[0], "tvrnk " TVRNK_PROJECT_VERSION);
    EXPECT_EQ(lines[1], "Copyright (C) 2026 the tvrnk authors");
    // rfind limited to position 0 is a prefix test, so the rest of the line may vary.
    EXPECT_EQ(lines[2].rfind("License MIT", 0), 0U) << lines[2];
}

}  // namespace
