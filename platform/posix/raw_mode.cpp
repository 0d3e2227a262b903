// Raw mode on the terminal; the signal layer puts the modes back, so every end does.
#include "platform/posix/raw_mode.h"

#include <unistd.h>

#include "platform/posix/terminal_restore.h"

namespace {

constexpr tcflag_t kLocalOff = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
constexpr tcflag_t kInputOff = IXON | ICRNL | INLCR | IGNCR | ISTRIP;
// The screen moves down by CR LF where that is shorter than a cursor sequence: each byte reaches
// the terminal as it is. Output processing stays on for the rest (OPOST).
constexpr tcflag_t kOutputOff = ONLCR | OCRNL | ONOCR | ONLRET;

bool Took(const termios& wanted, const termios& now) {
    return (now.c_lflag & kLocalOff) == (wanted.c_lflag & kLocalOff) &&
           (now.c_iflag & kInputOff) == (wanted.c_iflag & kInputOff) &&
           now.c_cc[VMIN] == wanted.c_cc[VMIN] && now.c_cc[VTIME] == wanted.c_cc[VTIME];
}

}  // namespace

termios RawModesFrom(const termios& saved, bool signalKeys) {
    termios raw = saved;
    raw.c_lflag &= ~(signalKeys ? kLocalOff & ~ISIG : kLocalOff);
    raw.c_iflag &= ~kInputOff;
    raw.c_oflag &= ~kOutputOff;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void EnterRawMode(int fd, bool scripted) {
    termios saved{};
    if (fd < 0 || tcgetattr(fd, &saved) != 0) {
        return;
    }
    termios raw = RawModesFrom(saved, scripted);
    SetTerminalModes(fd, saved, raw, scripted);
    // TCSANOW keeps keys typed before the start, as a PC does. tcsetattr reports success when
    // any one change took, so look again, and try once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        termios now{};
        if (tcsetattr(fd, TCSANOW, &raw) == 0 && tcgetattr(fd, &now) == 0 && Took(raw, now)) {
            return;
        }
    }
}
