/* The program's first screen on an 80x25 xterm-like terminal, byte for byte, up to the wait for
 * the name, its input field's blanks written: what the C reference writes, and what the startup
 * benchmark checks tvrnk writes too.
 * Shared by the C and the C++ side of the benchmarks. */
#ifndef TVRNK_BENCH_FIRST_SCREEN_H
#define TVRNK_BENCH_FIRST_SCREEN_H

/* The terminal's keyboard modes for the run, saved and set ahead of the screen, and put back
 * at the end: the same as platform/terminal/key_modes.h. */
#define KEY_MODES_START "\x1b[?1;1036;1039s\x1b[?1l\x1b[?1036;1039h"
#define KEY_MODES_RESTORE "\x1b[?1;1036;1039r"

/* The question for the user's cursor style, sent with the keyboard's modes; the cursor in light
 * grey for the run, and the terminal's own cursor colour at the end. */
#define CURSOR_STYLE_QUERY "\x1bP$q q\x1b\\"
#define CURSOR_COLOUR "\x1b]12;#aaaaaa\a"
#define OWN_CURSOR_COLOUR "\x1b]112\a"

#define FIRST_SCREEN                                                            \
    KEY_MODES_START CURSOR_STYLE_QUERY                                          \
        "\x1b[?7l" CURSOR_COLOUR                                                \
        "\x1b[0;37;40m\x1b[2J\x1b[r\x1b[91mTavrenik TVRNK V1.00\r\n"            \
        "Registers a BBS user as a point and adds the user to POINTS.CTL\r\n\n" \
        "\x1b[94mEnter the users name AS it appears on the BBS? "               \
        "                                 \x1b[48G\x1b[?25h\x1b[4 q"

/* The same first screen when standard input and output are redirected: the texts alone. */
#define FIRST_TEXT                                                            \
    "Tavrenik TVRNK V1.00\r\n"                                                \
    "Registers a BBS user as a point and adds the user to POINTS.CTL\r\n\r\n" \
    "Enter the users name AS it appears on the BBS? "

#endif
