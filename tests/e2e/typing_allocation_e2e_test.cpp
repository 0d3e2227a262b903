// Typing costs no memory: the real program on a terminal, under valgrind, allocates no more for
// a name of many letters than for a short one. Two runs alike but for the letters typed after
// the first screen, one by one, each echoed before the next; the difference of their allocation
// counts is what those letters cost.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "support/pty_program.h"

namespace {

#ifdef TVRNK_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kShortName = 10;
constexpr int kLetters = 100;  // typed beyond the short name

// The number of heap blocks valgrind saw the program allocate (malloc, new and the like) in a
// run that types letters at the name question and then is ended by SIGTERM; nothing when the
// run failed.
std::optional<long> AllocationsTyping(int letters) {
    ScratchDirectory logs("allocations");
    const std::string log = (logs.Path() / "valgrind.log").string();
    PtyProgram::Options options;
    options.program = "/usr/bin/valgrind";
    options.arguments = {"--tool=memcheck", "--leak-check=no", "--log-file=" + log, TVRNK_BINARY};
    PtyProgram program(options);
    if (!program.WaitForBytes("appears on the BBS? ") || !program.WaitQuiet()) {
        return std::nullopt;
    }
    for (int i = 0; i < letters; ++i) {
        std::size_t mark = program.Bytes().size();
        std::string letter(1, static_cast<char>('a' + i % 26));
        program.Send(letter);
        if (!program.WaitForBytes(letter, mark)) {
            return std::nullopt;
        }
    }
    kill(program.Pid(), SIGTERM);  // ends the run the same way whatever was typed
    if (program.WaitExit() == -1) {
        return std::nullopt;
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch found;
    const std::string all = text.str();
    if (!std::regex_search(all, found, std::regex("total heap usage: ([0-9,]+) allocs"))) {
        ADD_FAILURE() << "valgrind told no heap usage:\n" << all;
        return std::nullopt;
    }
    std::string count = found[1];
    std::erase(count, ',');
    return std::stol(count);
}

TEST(TypingAllocation, LettersTypedAtTheNameQuestionAllocateNothing) {
    if (kSanitized) {
        GTEST_SKIP() << "valgrind cannot run a program built with the sanitizers";
    }
    std::optional<long> few = AllocationsTyping(kShortName);
    std::optional<long> many = AllocationsTyping(kShortName + kLetters);
    ASSERT_TRUE(few && many) << "a run under valgrind did not echo its letters or did not end";
    EXPECT_EQ(*many - *few, 0) << kLetters << " more letters typed";
}

}  // namespace
