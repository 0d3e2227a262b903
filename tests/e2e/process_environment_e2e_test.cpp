// The program started the ways a shell can start it: with standard input closed, as a scripted
// job in the background of a terminal, and with its streams on a terminal other than its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/pty_program.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Waits for the child up to a deadline; the waitpid status, or -1 (the child is then killed).
int WaitWithDeadline(pid_t pid, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG | WUNTRACED) == pid) {
            if (WIFSTOPPED(status)) {
                break;
            }
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

TEST(ClosedStandardInput, ReadsAsTheEndOfTheInput) {
    ScratchDirectory scratch("env");
    fs::path output = scratch.Path() / "output";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(scratch.Path().c_str()) != 0) {
            _exit(127);
        }
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        close(out);
        close(0);
        setsid();  // no controlling terminal: the screen is a grid in memory
        execl(TVRNK_BINARY, TVRNK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = WaitWithDeadline(pid, std::chrono::milliseconds(kWaitLimitMs));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 62);
    EXPECT_NE(ReadFile(output).find("Input past end of file in module POINTS   at address "),
              std::string::npos)
        << ReadFile(output);
}

// A job in a process group of its own is in the terminal's background; with both streams
// redirected it must run to its end instead of being stopped for touching the terminal.
TEST(BackgroundJob, ScriptedRunCompletesWithoutStopping) {
    ScratchDirectory scratch("env");
    fs::path input = scratch.Path() / "answers";
    WriteFile(input, "Joe\r1:234/56\rd:\\out\ry");
    int master = -1;
    pid_t leader = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(leader, 0);
    if (leader == 0) {
        pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            if (chdir(scratch.Path().c_str()) != 0) {
                _exit(127);
            }
            int in = open(input.c_str(), O_RDONLY);
            int out = open("output", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            execl(TVRNK_BINARY, TVRNK_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The leader stays in the foreground and reports how the job ended.
        int status = WaitWithDeadline(job, std::chrono::milliseconds(kWaitLimitMs));
        _exit(status == -1 ? 100 : (WIFEXITED(status) ? WEXITSTATUS(status) : 101));
    }
    std::thread drain([master] {
        char buffer[256];
        while (read(master, buffer, sizeof buffer) > 0) {
        }
    });
    int status = WaitWithDeadline(leader, std::chrono::milliseconds(2 * kWaitLimitMs));
    close(master);
    drain.join();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100: the job was stopped or hung";
    EXPECT_EQ(ReadFile(scratch.Path() / "POINTS.CTL"), "Joe,D:\\OUT\\00EA0038.HLO\r\n");
}

// Standard input and output on the master side of a terminal are redirected streams: the
// dialogue's text goes to them as it goes to a pipe, and the answers come from them. On the
// ordinary side of a terminal that is not the program's controlling one, that terminal is the
// console all the same: the screen is drawn there, keys are read from it, and its modes are put
// back at the end.
TEST(OtherTerminal, ItsMasterSideIsRedirectedItsOrdinarySideTheConsole) {
    const std::string input = "Joe\r1:234/56\rd:\\out\ry";
    ScratchDirectory piped("env");
    ProgramRun expected = RunProgram({TVRNK_BINARY}, piped.Path(), input);
    ASSERT_EQ(expected.exitStatus, 0);
    for (bool programOnMaster : {false, true}) {
        SCOPED_TRACE(programOnMaster ? "the master side" : "the ordinary side");
        ScratchDirectory scratch("env");
        int other = -1;
        int otherSlave = -1;
        ASSERT_EQ(openpty(&other, &otherSlave, nullptr, nullptr, nullptr), 0);
        termios modes{};
        tcgetattr(otherSlave, &modes);
        cfmakeraw(&modes);  // every byte passed as it is, both ways
        tcsetattr(otherSlave, TCSANOW, &modes);
        int programEnd = programOnMaster ? other : otherSlave;
        int testEnd = programOnMaster ? otherSlave : other;
        int master = -1;
        pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(scratch.Path().c_str()) != 0) {
                _exit(127);
            }
            dup2(programEnd, 0);
            dup2(programEnd, 1);
            close(other);
            close(otherSlave);
            execl(TVRNK_BINARY, TVRNK_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        std::thread drain([master] {
            char buffer[256];
            while (read(master, buffer, sizeof buffer) > 0) {
            }
        });
        // Both sides stay open here, so that the program's end hangs up neither, nor drops what
        // it wrote; its output is read until it is as long as the piped run's, or on the console
        // until "Done" came.
        EXPECT_EQ(write(testEnd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        std::string output;
        auto finished = [&] {
            return programOnMaster ? output.size() >= expected.output.size()
                                   : output.find("...Done") != std::string::npos;
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
        while (!finished() && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{testEnd, POLLIN, 0};
            char buffer[256];
            ssize_t n = poll(&readable, 1, 100) == 1 ? read(testEnd, buffer, sizeof buffer) : 0;
            output.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        }
        int status = WaitWithDeadline(pid, std::chrono::milliseconds(kWaitLimitMs));
        close(master);
        drain.join();
        termios after{};
        tcgetattr(otherSlave, &after);
        close(other);
        close(otherSlave);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (programOnMaster) {
            EXPECT_EQ(output, expected.output);
        } else {
            EXPECT_NE(output.find("\x1b[91mTavrenik TVRNK V1.00"), std::string::npos) << output;
            EXPECT_TRUE(SameModes(after, modes));
        }
        EXPECT_EQ(ReadFile(scratch.Path() / "POINTS.CTL"), "Joe,D:\\OUT\\00EA0038.HLO\r\n");
    }
}

}  // namespace
