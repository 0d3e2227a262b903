// The program under the locales a sysop's terminal may have: the C locale on a UTF-8 terminal,
// a Latin-1 locale on a Latin-1 terminal, and C.UTF-8. In each, é is typed as the terminal codes
// it, shown back so, and stored as code page 437's 82h.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    bool latin1;               // the terminal codes one byte a character
    const char* typedName;     // René as the terminal sends it
    const char* typedOutside;  // a character code page 437 lacks (the euro sign)
};

const LocaleCase kLocales[] = {
    {"LANG=C", {"LC_ALL", "LC_CTYPE", "LANG=C"}, false, "Ren\xC3\xA9", "\xE2\x82\xAC"},
    {"Latin-1",
     {"LC_ALL", "LC_CTYPE", "LANG=latin1", "LOCPATH=" TVRNK_TEST_LOCPATH},
     true,
     "Ren\xE9",
     "\xA4"},  // Latin-1 has no euro: its currency sign, which 437 lacks
    {"C.UTF-8", {}, false, "Ren\xC3\xA9", "\xE2\x82\xAC"},
};

TEST(Locale, EAcuteIsTypedShownAndStoredAs82h) {
    for (const LocaleCase& locale : kLocales) {
        SCOPED_TRACE(locale.name);
        PtySession::Options options;
        options.environment = locale.environment;
        options.latin1 = locale.latin1;
        PtySession session(options);
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion)) << session.RowText(4);
        ASSERT_TRUE(session.WaitQuiet());
        int bellsBefore = session.Bells();
        session.Send(locale.typedOutside);
        ASSERT_TRUE(session.WaitFor([&] { return session.Bells() == bellsBefore + 1; }));
        session.Send(std::string(locale.typedName) + "\r");
        ASSERT_TRUE(session.WaitForRow(6, " Please enter René's address. IE 1:234/56.7"))
            << session.RowText(6);
        session.Send("1:2/3\r");
        ASSERT_TRUE(session.WaitForRow(9, "Where is you Main OUTBOUND directory?"));
        session.Send("d:\\out\r");
        ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
        session.Send("y");
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadFile(session.Directory() / "POINTS.CTL"),
                  "Ren\x82,D:\\OUT\\00020003.HLO\r\n");
    }
}

}  // namespace
