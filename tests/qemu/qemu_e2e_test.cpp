// The program built for another processor (an ARM board's), under qemu-user: the same redirected
// dialogues as the program built here, compared byte for byte, and a registration on a
// pseudo-terminal read through libvterm. Run by `make test-arm`, which names the program in
// TVRNK_FOREIGN_BINARY and the emulator (its path) with its arguments, blank-separated, in
// TVRNK_EMULATOR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/foreign_program.h"
#include "support/pty_session.h"

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

class EmulatedProgram : public testing::Test {
protected:
    void SetUp() override {
        std::string binary = Environment("TVRNK_FOREIGN_BINARY");
        ASSERT_FALSE(binary.empty()) << "TVRNK_FOREIGN_BINARY names no program";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        std::istringstream emulator(Environment("TVRNK_EMULATOR"));
        for (std::string word; emulator >> word;) {
            command_.push_back(word);
        }
        ASSERT_FALSE(command_.empty()) << "TVRNK_EMULATOR names no emulator";
        command_.push_back(fs::absolute(binary).string());
    }

    std::vector<std::string> command_;  // the emulator, its arguments and the program
};

TEST_F(EmulatedProgram, RedirectedDialoguesMatchTheProgramBuiltHere) {
    ExpectSameRedirectedDialogues(command_);
}

// The emulated program knows its terminal for the console: the screen in colour, keys one by one.
TEST_F(EmulatedProgram, ConsoleRegistrationWritesTheRecord) {
    PtySession::Options options;
    options.program = command_.front();
    options.arguments.assign(command_.begin() + 1, command_.end());
    PtySession session(options);
    ExpectConsoleRegistration(session);
}

}  // namespace
