// Runs one registration on a 25x80 pseudo-terminal and prints the final screen, cell by cell, in
// the PC's VGA colours: the input of scripts/make-screenshot. A tool, not a test.
#include <sys/wait.h>
#include <vterm.h>

#include <cstdio>
#include <string>
#include <utility>

#include "support/pty_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Rgb {
    unsigned char red, green, blue;
};

// The VGA colours in ANSI order (black, red, green, yellow, blue, magenta, cyan, white, then
// the bright ones): what a PC shows for the sixteen SGR colours the program sends.
constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

struct Step {
    int row;
    const char* question;
    const char* keys;
};

constexpr Step kRegistration[] = {
    {4, "Enter the users name AS it appears on the BBS?", "New User\r"},
    {7, "?", "1:234/56.7\r"},
    {9, "Where is you Main OUTBOUND directory?", "d:\\mailer\\out\r"},
    {15, "Is this OK? [Y/n]", "y"},
};

std::string Hex(VTermColor colour, const VTermScreen* screen) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.rgb.red, colour.rgb.green,
                  colour.rgb.blue);
    return text;
}

// Plays the program's output into an emulator of our own, whose palette is the VGA one.
void PrintScreen(const std::string& bytes) {
    VTerm* vt = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt, 1);
    VTermState* state = vterm_obtain_state(vt);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    for (int index = 0; index < 16; ++index) {
        VTermColor colour;
        vterm_color_rgb(&colour, kVgaPalette[index].red, kVgaPalette[index].green,
                        kVgaPalette[index].blue);
        vterm_state_set_palette_color(state, index, &colour);
    }
    VTermColor grey;
    VTermColor black;
    vterm_color_rgb(&grey, 0xAA, 0xAA, 0xAA);
    vterm_color_rgb(&black, 0, 0, 0);
    vterm_state_set_default_colors(state, &grey, &black);
    vterm_input_write(vt, bytes.data(), bytes.size());

    std::printf("screen %d %d\n", kRows, kColumns);
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int column = 0; column < kColumns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            VTermColor fg = cell.fg;
            VTermColor bg = cell.bg;
            if (cell.attrs.reverse) {
                std::swap(fg, bg);
            }
            line += column == 0 ? "" : "\t";
            line += Hex(fg, screen) + " " + Hex(bg, screen) + " ";
            AppendUtf8(cell.chars[0] == 0 ? U' ' : cell.chars[0], line);
        }
        std::printf("%s\n", line.c_str());
    }
    vterm_free(vt);
}

}  // namespace

// Prints "screen 25 80", then one line per row: for each cell, tab-separated, its foreground
// and background as RRGGBB and its character in UTF-8. Exits 1 when the dialogue went astray.
int main() {
    PtySession session;
    for (const Step& step : kRegistration) {
        if (!session.WaitForRow(step.row, step.question)) {
            std::fprintf(stderr, "screen_capture: row %d shows \"%s\", not \"%s\"\n", step.row,
                         session.RowText(step.row).c_str(), step.question);
            return 1;
        }
        session.Send(step.keys);
    }
    int status = session.WaitExit();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "screen_capture: the program ended with status %d\n", status);
        return 1;
    }
    PrintScreen(session.Bytes());
    return 0;
}
