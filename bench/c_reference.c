/* The startup benchmarks' reference: a plain C program that does what tvrnk does up to the name
 * question. On a terminal it sets the run's modes, writes the same first screen and waits for a
 * key, then puts the terminal back; redirected, it writes the same texts and reads one byte. */
#include <termios.h>
#include <unistd.h>

#include "first_screen.h"

static const char screen[] = FIRST_SCREEN;
static const char text[] = FIRST_TEXT;
static const char restore[] =
    "\r\n\n\x1b[0 q\x1b[m\x1b[J" OWN_CURSOR_COLOUR "\x1b[?7h" KEY_MODES_RESTORE;

int main(void) {
    struct termios saved, raw;
    char key;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        if (write(STDOUT_FILENO, text, sizeof text - 1) < 0 || read(STDIN_FILENO, &key, 1) < 0) {
            return 1;
        }
        return write(STDOUT_FILENO, "\r\n\r\n", 4) < 0;
    }
    raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_oflag &= ~(tcflag_t)(ONLCR | OCRNL | ONOCR | ONLRET);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (write(STDOUT_FILENO, screen, sizeof screen - 1) < 0 || read(STDIN_FILENO, &key, 1) < 0) {
        return 1;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return write(STDOUT_FILENO, restore, sizeof restore - 1) < 0;
}
