// The command line: which arguments ask for the usage text or the version, and the texts' form.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* why;
    std::initializer_list<const char*> argv;  // as main receives it, the program's name first
    CommandLineRequest expected;
};

TEST(ReadCommandLine, OptionsAskForTheirTextAndEverythingElseIsIgnored) {
    using enum CommandLineRequest;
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
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<const char*> argv(c.argv);
        EXPECT_EQ(ReadCommandLine(argv), c.expected);
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(CommandLineTexts, HelpIsAGnuStyleUsageTextWithinTheTerminalsWidth) {
    std::string help = HelpText();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    auto lines = Lines(help);
    EXPECT_EQ(lines.front(), "Usage: tvrnk [OPTION]... [ARGUMENT]...");
    EXPECT_EQ(lines.back(), "Report bugs to: maintainers@users.noreply.example");
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 79U) << line;
    }
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("  -h, --help     display this help and exit"));
    EXPECT_TRUE(has("  -V, --version  output version information and exit"));
}

TEST(CommandLineTexts, VersionNamesTheProjectsVersionThenTheCopyrightAndLicence) {
    auto lines = Lines(VersionText());
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], "tvrnk " TVRNK_PROJECT_VERSION);
    EXPECT_EQ(lines[1], "Copyright (C) 2026 the tvrnk authors");
    EXPECT_EQ(lines[2].rfind("License MIT", 0), 0U) << lines[2];
}

}  // namespace
