// The POSIX build's command line: the GNU options alone, and the manual page for more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

TEST(PosixCommandLine, SlashQuestionMarkIsAnArgumentAndTheHelpPointsToTheManualPage) {
    std::vector<const char*> argv = {"tvrnk", "/?"};
    EXPECT_EQ(ReadCommandLine(argv), CommandLineRequest::RunDialogue);
    std::string help = HelpText();
    EXPECT_NE(help.find("\n  -h, --help     display this help and exit\n"
                        "  -V, --version  output version information and exit\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("man tvrnk"), std::string::npos) << help;
    EXPECT_EQ(help.find("README.txt"), std::string::npos) << help;
}

}  // namespace
