// The Windows build's command line: /? is --help, and the help names the package's documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

TEST(WindowsCommandLine, SlashQuestionMarkAsksForHelpThatNamesTheDocumentsOfThePackage) {
    std::vector<const char*> argv = {"tvrnk", "/?"};
    EXPECT_EQ(ReadCommandLine(argv), CommandLineRequest::ShowHelp);
    std::string help = HelpText();
    EXPECT_NE(help.find("\n  /?, -h, --help  display this help and exit\n"
                        "  -V, --version   output version information and exit\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("README.txt and tvrnk.txt"), std::string::npos) << help;
    EXPECT_EQ(help.find("man "), std::string::npos) << help;
}

}  // namespace
