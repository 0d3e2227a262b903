// The bytes written to the terminal for one character typed in insert mode in the middle of a
// 60-character answer at the name question, on a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <string>

#include "comparison.h"
#include "support/pty_program.h"

namespace {

// The name question ends in column 47, so the answer runs from column 48 of row 4 into row 5 and
// the characters that move right cross the row's end: the typed cell and the 30 shifted ones are
// 31 cells in two runs, which take a cursor move to the second run and one back to the cursor.
constexpr int kAnswerLength = 60;
constexpr int kCursorPosition = 30;  // characters before the cursor when the key is typed
constexpr int kChangedCells = 1 + (kAnswerLength - kCursorPosition);
constexpr int kGlyphBytes = 1;  // the answer is ASCII
// The longest cursor move on a 25x80 screen: CSI 25;80H.
constexpr int kCursorMoveBytes = sizeof "\x1b[25;80H" - 1;

constexpr char kHome[] = "\x1b[H";
constexpr char kRight[] = "\x1b[C";
constexpr char kInsert[] = "\x1b[2~";

std::string Answer() {
    std::string answer;
    for (int i = 0; i < kAnswerLength; ++i) {
        answer += static_cast<char>('a' + i % 26);
    }
    return answer;
}

// Sends bytes and reads until the program has answered and gone quiet.
bool SendAndSettle(PtyProgram& program, const std::string& bytes) {
    std::size_t mark = program.Bytes().size();
    program.Send(bytes);
    return program.WaitAnswered(mark);
}

bool ReachMiddleInInsertMode(PtyProgram& program) {
    std::string rights;
    for (int i = 0; i < kCursorPosition; ++i) {
        rights += kRight;
    }
    return program.WaitForBytes("appears on the BBS") && program.WaitAnswered(0) &&
           SendAndSettle(program, Answer()) && SendAndSettle(program, kHome) &&
           SendAndSettle(program, rights) && SendAndSettle(program, kInsert);
}

// The iteration's time is from the key's sending to the first byte of its echo.
void KeystrokeBytes(benchmark::State& state) {
    for (auto _ : state) {
        PtyProgram program(TVRNK_BINARY);
        if (!ReachMiddleInInsertMode(program)) {
            state.SkipWithError("the answer could not be typed");
            return;
        }
        std::size_t mark = program.Bytes().size();
        long long sentNs = MonotonicNs();
        program.Send("Z");
        if (!program.WaitAnswered(mark)) {
            state.SkipWithError("the typed character was not shown");
            return;
        }
        // The tail must be moved, by the terminal or written again, or the key was not inserted
        // mid-line.
        std::string echo = program.Bytes().substr(mark);
        bool moved = echo.find("\x1b[@") != std::string::npos ||
                     echo.find(Answer().substr(kAnswerLength - 10)) != std::string::npos;
        if (echo.find('Z') == std::string::npos || !moved) {
            state.SkipWithError("the typed character did not shift the answer's tail");
            return;
        }
        std::size_t bytes = echo.size();
        state.SetIterationTime(static_cast<double>(program.FirstByteNs(mark) - sentNs) * 1e-9);
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["bound"] = kChangedCells * kGlyphBytes + 2 * kCursorMoveBytes;
        state.counters["cells"] = kChangedCells;
        state.counters["longest_move"] = kCursorMoveBytes;

        // Esc empties the answer; Enter then gives the empty name, which ends the program.
        SendAndSettle(program, "\x1b");
        program.Send("\r");
        program.WaitExit();
    }
}

BENCHMARK(KeystrokeBytes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

const int kKeystrokeGoal = AddCounterGoal({.title = "terminal bytes for a character typed mid-line",
                                           .benchmark = "KeystrokeBytes/iterations:1/manual_time",
                                           .counter = "bytes",
                                           .unit = "B",
                                           .bound = 0,
                                           .boundCounter = "bound",
                                           .boundIncluded = true,
                                           .shown = {"cells", "longest_move"}});

}  // namespace
