/* The startup benchmark's baseline: the least a program can do to show the first screen. It
 * clears the terminal, writes the banner line at the top and ends. */
#include <string.h>
#include <unistd.h>

int main(void) {
    static const char screen[] = "\x1b[2J\x1b[HTavrenik TVRNK V1.00";
    return write(STDOUT_FILENO, screen, strlen(screen)) < 0;
}
