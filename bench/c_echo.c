/* The key benchmarks' reference: a raw-mode echo in plain C. Once in raw mode it writes a prompt;
 * each key read is then written back at once; Enter ends it. */
#include <termios.h>
#include <unistd.h>

int main(void) {
    struct termios saved, raw;
    char key = 0;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return 1;
    }
    raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (write(STDOUT_FILENO, "> ", 2) != 2) {
        return 1;
    }
    while (read(STDIN_FILENO, &key, 1) == 1 && key != '\r') {
        if (write(STDOUT_FILENO, &key, 1) != 1) {
            break;
        }
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
