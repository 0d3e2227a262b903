// The run's terminal modes made from the modes a shell leaves.
#include "platform/posix/raw_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(RawModesFrom, TurnsOffLineEditingSignalsFlowControlAndCrLfTranslationOnly) {
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON | BRKINT | IMAXBEL | IUTF8 | INLCR | ISTRIP | IGNCR;
    cooked.c_oflag = OPOST | ONLCR | OCRNL | ONOCR | ONLRET | TAB0;
    cooked.c_cflag = CS8 | CREAD | PARENB;
    cooked.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN | ECHOCTL;
    cooked.c_cc[VMIN] = 0;
    cooked.c_cc[VTIME] = 5;
    cooked.c_cc[VINTR] = 3;

    termios raw = RawModesFrom(cooked);
    EXPECT_EQ(raw.c_iflag, tcflag_t{BRKINT | IMAXBEL | IUTF8});
    EXPECT_EQ(raw.c_oflag, tcflag_t{OPOST | TAB0});  // CR and LF reach the terminal as they are
    EXPECT_EQ(raw.c_cflag, tcflag_t{CS8 | CREAD | PARENB});
    EXPECT_EQ(raw.c_lflag, tcflag_t{ECHOE | ECHOK | ECHOCTL});
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
    // In scripted use only the signal keys stay.
    EXPECT_EQ(RawModesFrom(cooked, true).c_lflag, tcflag_t{ISIG | ECHOE | ECHOK | ECHOCTL});
}

}  // namespace
