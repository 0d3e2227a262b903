// The bytes written to the terminal for a whole registration typed key by key, against the least
// that can show its final screen.
//
// That least is computed from the final screen (read through libvterm) as its glyphs, the
// shortest moves between its runs of text and to the final cursor, the shortest colour changes
// between them, and the sequences the run needs whatever it shows (the clear in known colours,
// the cursor shown, hidden and shown again, its shape asked for, set and put back, its colour set
// and put back, the colours put back and the screen below erased in them, the keyboard's modes
// set and put back), and each answer's input field written as blanks once, from the answer's
// first column to the row's end, with the move back to that column.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <string>

#include "comparison.h"
#include "first_screen.h"
#include "support/pty_program.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr const char* kAnswers[][2] = {{"appears on the BBS", "Joe Sysop\r"},
                                       {"'s address. IE", "1:2/3.4\r"},
                                       {"OUTBOUND directory?", "d:\\out\r"},
                                       {"Is this OK? [Y/n]", "y"}};
constexpr const char kRequired[] = KEY_MODES_START CURSOR_STYLE_QUERY CURSOR_COLOUR
    "\x1b[0;37;40m\x1b[2J\x1b[?25h\x1b[4 q\x1b[?25l\x1b[?25h\x1b[0 q\x1b[m\x1b[J" OWN_CURSOR_COLOUR
        KEY_MODES_RESTORE;

int Digits(int n) { return n >= 10 ? 2 : 1; }

// CSI n X with n left out when 1.
int CsiLength(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }

// The shortest way from one cell to another: an absolute move; along the row; or CR, line feeds
// and a move right. gap: the cells in between on the row, when they may be written again instead.
int MoveLength(int fromRow, int fromColumn, int row, int column, int gap) {
    if (fromRow == row && fromColumn == column) {
        return 0;
    }
    int best =
        3 + (row == 1 && column == 1 ? 0 : Digits(row) + (column == 1 ? 0 : 1 + Digits(column)));
    if (fromRow == row) {
        best = std::min({best, CsiLength(std::abs(column - fromColumn)), CsiLength(column)});
        if (gap >= 0 && column > fromColumn) {
            best = std::min(best, gap);
        }
    }
    if (row > fromRow) {
        best = std::min(best, 1 + (row - fromRow) + (column > 1 ? CsiLength(column - 1) : 0));
    }
    return best;
}

int ColourCode(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_INDEXED(&colour)) {
        return -1;
    }
    int index = colour.indexed.idx;
    return index < 8 ? 30 + index : 90 + index - 8;
}

// The text of a row of the screen, its blank end left out.
std::string RowText(VTermScreen* screen, int row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
        char32_t c = cell.chars[0];
        text += c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The input fields' blanks: on each row that ends in a question mark, a blank and an answer, from
// the answer's column on, and the move back there.
int FieldBytes(VTermScreen* screen) {
    int bytes = 0;
    for (const auto& step : kAnswers) {
        std::string answer(step[1]);
        if (!answer.ends_with('\r')) {
            continue;  // the confirmation's one key
        }
        answer.pop_back();
        for (int row = 1; row <= kRows; ++row) {
            std::string text = RowText(screen, row);
            if (text.size() > answer.size() && text.ends_with("? " + answer)) {
                int start = static_cast<int>(text.size() - answer.size()) + 1;
                bytes += kColumns - start + 1 + CsiLength(start);
                break;
            }
        }
    }
    return bytes;
}

// The least bytes that show the screen, from a cleared screen with the cursor at the top left.
int LowerBound(VTerm* vt) {
    VTermScreen* screen = vterm_obtain_screen(vt);
    int bytes = static_cast<int>(sizeof kRequired - 1) + FieldBytes(screen);
    int cursorRow = 1;
    int cursorColumn = 1;
    int colour = 37;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
            if (cell.chars[0] == 0 || cell.chars[0] == ' ') {
                continue;
            }
            int gap = cursorRow == row ? column - cursorColumn : -1;
            bytes += MoveLength(cursorRow, cursorColumn, row, column, gap);
            int code = ColourCode(cell.fg);
            if (code != colour) {
                bytes += 3 + Digits(code);
                colour = code;
            }
            std::string glyph;
            char32_t c = cell.chars[0];
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            cursorRow = row;
            cursorColumn = column + 1;
        }
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    bytes += MoveLength(cursorRow, cursorColumn, cursor.row + 1, cursor.col + 1, -1);
    return bytes;
}

void RegistrationBytes(benchmark::State& state) {
    for (auto _ : state) {
        PtyProgram program(TVRNK_BINARY);
        long long startNs = MonotonicNs();
        for (const auto& step : kAnswers) {
            if (!program.WaitForBytes(step[0]) || !program.WaitAnswered(0, 20)) {
                state.SkipWithError("a question was not shown");
                return;
            }
            for (const char* key = step[1]; *key != '\0'; ++key) {
                std::size_t mark = program.Bytes().size();
                program.Send(std::string(1, *key));
                program.WaitAnswered(mark, 20);
            }
        }
        if (program.WaitExit() == -1) {
            state.SkipWithError("the program did not end");
            return;
        }
        state.SetIterationTime(static_cast<double>(MonotonicNs() - startNs) * 1e-9);
        VTerm* vt = vterm_new(kRows, kColumns);
        vterm_set_utf8(vt, 1);
        vterm_screen_reset(vterm_obtain_screen(vt), 1);
        const std::string& bytes = program.Bytes();
        vterm_input_write(vt, bytes.data(), bytes.size());
        int bound = LowerBound(vt);
        vterm_free(vt);
        state.counters["bytes"] = static_cast<double>(bytes.size());
        state.counters["lower_bound"] = bound;
        state.counters["ratio"] = static_cast<double>(bytes.size()) / bound;
    }
}

BENCHMARK(RegistrationBytes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const int kBytesGoal = AddCounterGoal({.title = "terminal bytes of a registration / lower bound",
                                       .benchmark = "RegistrationBytes/iterations:1/manual_time",
                                       .counter = "ratio",
                                       .unit = "",
                                       .bound = 1.05,
                                       .boundCounter = "",
                                       .boundIncluded = true,
                                       .shown = {"bytes", "lower_bound"}});

}  // namespace
