/* The program's first screen on an 80x25 xterm-like terminal, byte for byte, up to the wait for
 * the name: what the C reference writes, and what the startup benchmark checks tvrnk writes too.
 * Shared by the C and the C++ side of the benchmarks. */
#ifndef TVRNK_BENCH_FIRST_SCREEN_H
#define TVRNK_BENCH_FIRST_SCREEN_H

#define FIRST_SCREEN                                                        \
    "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[91mTavrenik TVRNK V1.00\r\n"    \
    "Registers a BBS user as a point and adds the user to POINTS.CTL\r\n\n" \
    "\x1b[94mEnter the users name AS it appears on the BBS? \x1b[?25h\x1b[4 q"

/* The same first screen when standard input and output are redirected: the texts alone. */
#define FIRST_TEXT                                                            \
    "Tavrenik TVRNK V1.00\r\n"                                                \
    "Registers a BBS user as a point and adds the user to POINTS.CTL\r\n\r\n" \
    "Enter the users name AS it appears on the BBS? "

#endif
