// The terminal model's faults: each reaches its reporter once, naming what broke and where, and
// the model takes the next flush and comparison after it.
#include "support/terminal_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The encoder's first flush: autowrap off, the text colour, the screen cleared, no margins, the
// cursor shown. It ends at byte 28.
constexpr std::string_view kOpened = "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[?25h";

// After the first flush, bytes played on a terminal of 25 rows by 80 columns, then compared with a
// grid that holds an A at row 3, column 5, its cursor just after it.
TEST(TerminalModel, ReportsEachFaultWithWhereItIs) {
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<std::string> faults;
    };
    const Case kCases[] = {
        {"the grid shown", "\x1b[3;5HA", {}},
        {"another glyph",
         "\x1b[3;5HB",
         {R"(row 3, column 5 of the terminal shows the glyph "B" where the grid holds "A")"}},
        {"another colour",
         "\x1b[3;5H\x1b[31mA",
         {"row 3, column 5 of the terminal shows the foreground SGR 31 where the grid holds SGR "
          "37"}},
        {"the cursor elsewhere",
         "\x1b[3;5HA\x1b[G",
         {"the terminal's cursor stands at row 3, column 1 where the grid's is at row 3, column "
          "6"}},
        {"a sequence the encoder never sends",
         "\x1b[3;5HA\x1b[5X",
         {R"(byte 35 of the flush (\x1B[5X): only the encoder's own sequences reach the terminal)"}},
        {"a flush that ends inside a sequence",
         "\x1b[3;5HA\x1b[",
         {R"(byte 35 of the flush (\x1B[): a flush never ends inside a sequence)"}},
        {"a flush that ends inside a character, the cell left unwritten",
         "\x1b[3;5H\xE2\x94",
         {R"(byte 34 of the flush (\xE2\x94): a glyph is one whole UTF-8 character)",
          R"(row 3, column 5 of the terminal shows the glyph " " where the grid holds "A")"}},
    };
    MemoryScreen grid;
    grid.PutCell(3, 5, Cell{'A', 0x07});
    grid.SetCursor(3, 6);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> faults;
        TerminalModel terminal([&faults](std::string_view what) { faults.emplace_back(what); }, 25,
                               80, true, false);
        terminal.Play(std::string(kOpened) + c.bytes);
        terminal.Compare(grid);
        EXPECT_EQ(faults, c.faults);
    }
}

}  // namespace
