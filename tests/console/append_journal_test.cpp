// The append's rollback journal on the in-memory file system: its bytes, the order of the calls
// that make the append a transaction, a run cut off at any call and then followed by another,
// and journals that prove themselves, or do not.
#include "console/append_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/file_channel.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "fakes/fake_terminal.h"

namespace {

constexpr char kPath[] = "/bbs/POINTS.CTL";
constexpr char kJournal[] = "/bbs/POINTS.CTL.tvrnk-journal";
constexpr char kLine[] = "Joe,D:\\OUT\\X.HLO";
constexpr char kNotice[] =
    "tvrnk: POINTS.CTL.tvrnk-journal: not a journal of POINTS.CTL; check POINTS.CTL, then "
    "remove it\n";
const std::string kOld = "Ann,C:\\A.HLO\r\n";
const std::string kMark = "\x1A";

std::unique_ptr<FakeTerminal> Redirected(const std::optional<std::string>& file) {
    auto terminal = std::make_unique<FakeTerminal>();
    terminal->RedirectInput("");
    terminal->RedirectOutput();
    if (file) {
        terminal->files.AddFile(kPath, *file);
    }
    return terminal;
}

void AppendBody(Console& console, const std::string& text) {
    OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
    SelectChannel(console.channels, 1);
    PrintText(console, text, Ending::LineEnd);
    CloseChannel(console.channels, console.files, console.process, 1);
    EndProgram();
}

// A run that ends at once, as one with an empty name does: only the recovery at its start.
void RecoveryOnly(Console& console) {
    RecoverAppend(console.channels, console.files, console.process, "POINTS.CTL");
    EndProgram();
}

FileIdentity IdentityOf(FakeFileSystem& files, const std::string& path) {
    FileIdentity identity;
    FileResult opened = files.Open(path, OpenMode::ReadWrite);
    files.Identify(static_cast<int>(opened.value), identity);
    files.Close(static_cast<int>(opened.value));
    return identity;
}

// The journal of an append to old at its append point, for the file now at kPath.
std::string JournalOf(FakeFileSystem& files, const std::string& old) {
    AppendJournal journal;
    journal.file = IdentityOf(files, kPath);
    auto mark = std::min(old.find('\x1A'), old.size());
    journal.prior = PriorContent{static_cast<std::int64_t>(mark),
                                 static_cast<std::int64_t>(old.size()), old.substr(mark)};
    return EncodeJournal(journal);
}

std::string Whole(const std::optional<std::string>& old, const std::string& text) {
    std::string bytes = old.value_or("");
    return bytes.substr(0, std::min(bytes.find('\x1A'), bytes.size())) + text + "\r\n";
}

TEST(JournalBytes, ReadBackAsWrittenAndEveryDamageIsTorn) {
    AppendJournal journal{{0x0102030405060708ULL, 0x1112131415161718ULL},
                          {300, 340, kMark + std::string(39, 't')}};
    const std::string bytes = EncodeJournal(journal);
    ASSERT_EQ(bytes.size(), 52u + 40u);
    EXPECT_EQ(bytes.substr(0, 8), "TVRNKJNL");
    AppendJournal read;
    ASSERT_EQ(DecodeJournal(bytes, read), JournalBytes::Whole);
    EXPECT_EQ(read.file, journal.file);
    EXPECT_EQ(read.prior.appendPoint, 300);
    EXPECT_EQ(read.prior.size, 340);
    EXPECT_EQ(read.prior.tail, journal.prior.tail);
    // A run that died while writing it leaves a part of it, or zeros where the disk had no time.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(DecodeJournal(bytes.substr(0, length), read), JournalBytes::Torn);
    }
    EXPECT_EQ(DecodeJournal(std::string(bytes.size(), '\0'), read), JournalBytes::Torn);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_NE(DecodeJournal(damaged, read), JournalBytes::Whole);
    }
    EXPECT_EQ(DecodeJournal(bytes + "x", read), JournalBytes::Foreign);
}

// Subsequence of the log: each entry after the one before it; the position of the last, or -1.
int InOrder(const std::vector<std::string>& log, const std::vector<std::string>& entries,
            int from = 0) {
    int at = from - 1;
    for (const auto& entry : entries) {
        auto found = std::find(log.begin() + at + 1, log.end(), entry);
        if (found == log.end()) {
            return -1;
        }
        at = static_cast<int>(found - log.begin());
    }
    return at;
}

// The journal and its name are on the disk before the file's first byte changes; the file is
// synced, and the journal's removal is on the disk, before the work is done.
TEST(AppendJournal, DurableBeforeTheFileChangesRemovedAndSyncedBeforeTheWorkIsDone) {
    for (const auto& old : {kOld, kOld + kMark + std::string(40, 't')}) {
        SCOPED_TRACE(old.size());
        auto terminal = Redirected(old);
        bool journalSeenAtWorkDone = true;
        int status = terminal->Run([&](Console& console) {
            OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
            SelectChannel(console.channels, 1);
            PrintText(console, kLine, Ending::LineEnd);
            CloseChannel(console.channels, console.files, console.process, 1);
            journalSeenAtWorkDone = terminal->files.Contents(kJournal).has_value();
            EndProgram();
        });
        ASSERT_EQ(status, 0);
        const auto& log = terminal->files.Log();
        auto change = std::find_if(log.begin(), log.end(), [](const std::string& entry) {
            return entry == "Write POINTS.CTL" || entry == "Truncate POINTS.CTL";
        });
        ASSERT_NE(change, log.end());
        int firstChange = static_cast<int>(change - log.begin());
        int durable =
            InOrder(log, {"CreateNew POINTS.CTL.tvrnk-journal", "Write POINTS.CTL.tvrnk-journal",
                          "Sync POINTS.CTL.tvrnk-journal", "SyncDirectory bbs"});
        EXPECT_GE(durable, 0);
        EXPECT_LT(durable, firstChange);
        EXPECT_GE(InOrder(log,
                          {"Write POINTS.CTL", "Sync POINTS.CTL", "Remove POINTS.CTL.tvrnk-journal",
                           "SyncDirectory bbs"},
                          firstChange),
                  0);
        EXPECT_FALSE(journalSeenAtWorkDone);
        EXPECT_EQ(terminal->files.Contents(kPath), Whole(old, kLine));
    }
}

struct Fixture {
    const char* name;
    std::optional<std::string> bytes;
};

const Fixture kFixtures[] = {
    {"absent", std::nullopt},
    {"empty", ""},
    {"ends in CR LF", kOld},
    {"no final CR LF", kOld.substr(0, kOld.size() - 2)},
    {"ends in 1Ah", kOld + kMark},
    {"1Ah before a tail longer than the line", kOld + kMark + std::string(40, 't') + "\r\n"},
    {"1Ah before a shorter tail", kOld + kMark + "tt"},
};

// A run cut off at any call, a write after any of its bytes, as a kill or a power cut would
// cut it: the next run, even one that ends at once, finds the file as it was or with the whole
// line, and no journal.
TEST(AppendJournal, RunCutAnywhereLeavesTheNextRunTheOldFileOrTheWholeLine) {
    const std::string texts[] = {kLine, std::string(600, 'n')};
    for (const auto& fixture : kFixtures) {
        for (const auto& text : texts) {
            SCOPED_TRACE(testing::Message() << fixture.name << ", line of " << text.size());
            auto clean = Redirected(fixture.bytes);
            ASSERT_EQ(clean->Run([&](Console& c) { AppendBody(c, text); }), 0);
            const std::vector<std::string> calls = clean->files.Log();
            for (std::size_t call = 1; call <= calls.size(); ++call) {
                bool write = calls[call - 1].starts_with("Write");
                for (std::size_t bytes :
                     {std::size_t{0}, std::size_t{1}, std::size_t{9}, SIZE_MAX}) {
                    if (!write && bytes != SIZE_MAX) {
                        continue;
                    }
                    SCOPED_TRACE(testing::Message() << "cut in call " << call << " ("
                                                    << calls[call - 1] << ") after " << bytes);
                    auto terminal = Redirected(fixture.bytes);
                    terminal->files.CutAt(static_cast<int>(call), bytes);
                    terminal->Run([&](Console& c) { AppendBody(c, text); });
                    EXPECT_EQ(terminal->RunAgain(RecoveryOnly), 0);
                    auto now = terminal->files.Contents(kPath);
                    bool asBefore = now == fixture.bytes || (!fixture.bytes && now == "");
                    EXPECT_TRUE(asBefore || now == Whole(fixture.bytes, text)) << *now;
                    EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());
                    EXPECT_EQ(terminal->streams.errors, "");
                }
            }
        }
    }
}

// A recovery cut off at any call is done again, whole, by the run after it.
TEST(AppendJournal, RecoveryCutAnywhereIsDoneAgainByTheNextRun) {
    const std::string old = kOld + kMark + std::string(40, 't') + "\r\n";
    auto probe = Redirected(kOld + "Joe,D");
    probe->files.AddFile(kJournal, JournalOf(probe->files, old));
    probe->files.Restart();
    ASSERT_EQ(probe->Run(RecoveryOnly), 0);
    ASSERT_EQ(probe->files.Contents(kPath), old);
    const std::size_t calls = probe->files.Log().size();
    for (std::size_t call = 1; call <= calls; ++call) {
        SCOPED_TRACE(call);
        auto terminal = Redirected(kOld + "Joe,D");
        terminal->files.AddFile(kJournal, JournalOf(terminal->files, old));
        terminal->files.Restart();
        terminal->files.CutAt(static_cast<int>(call), 3);
        terminal->Run(RecoveryOnly);
        EXPECT_EQ(terminal->RunAgain(RecoveryOnly), 0);
        EXPECT_EQ(terminal->files.Contents(kPath), old);
        EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());
    }
}

// What a run finds beside the file when it appends: a journal that proves itself is applied
// first, a torn one removed, anything else left alone with the file, and the run refused.
TEST(AppendJournal, FoundAtTheAppendEachResolvedAsItProvesItself) {
    const std::string old = kOld + kMark + std::string(40, 't') + "\r\n";
    const std::string torn = kOld + "Joe,D";  // what a kill in the write left
    struct Case {
        const char* name;
        std::string file;
        // Puts what the case finds at kJournal, given the journal that fits the file.
        std::function<void(FakeFileSystem&, const std::string&)> place;
        int status;
        std::optional<std::string> after;  // none: the file is as it was
        bool journalLeft;
    };
    auto journalFrom = [](std::function<AppendJournal(AppendJournal)> change) {
        return [=](FakeFileSystem& files, const std::string& fits) {
            AppendJournal journal;
            DecodeJournal(fits, journal);
            files.AddFile(kJournal, EncodeJournal(change(journal)));
        };
    };
    const Case kCases[] = {
        {"a run's whole journal", torn,
         [](FakeFileSystem& f, const std::string& fits) { f.AddFile(kJournal, fits); }, 0,
         kOld + kLine + "\r\n", false},
        {"a torn journal", old,
         [](FakeFileSystem& f, const std::string& fits) {
             f.AddFile(kJournal, fits.substr(0, fits.size() - 3));
         },
         0, kOld + kLine + "\r\n", false},
        {"an empty journal", old,
         [](FakeFileSystem& f, const std::string&) { f.AddFile(kJournal, ""); }, 0,
         kOld + kLine + "\r\n", false},
        {"the journal of another file", torn, journalFrom([](AppendJournal j) {
             j.file.index += 99;
             return j;
         }),
         75, std::nullopt, true},
        {"a tail longer than 128 bytes", torn, journalFrom([](AppendJournal j) {
             j.prior.tail += std::string(129 - j.prior.tail.size(), 't');
             j.prior.size = j.prior.appendPoint + 129;
             return j;
         }),
         75, std::nullopt, true},
        {"a tail that is not the old end", torn, journalFrom([](AppendJournal j) {
             j.prior.size += 1;
             return j;
         }),
         75, std::nullopt, true},
        {"an append point beyond the end", kOld, journalFrom([&](AppendJournal j) {
             j.prior.appendPoint = static_cast<std::int64_t>(kOld.size()) + 1;
             j.prior.size = j.prior.appendPoint + static_cast<std::int64_t>(j.prior.tail.size());
             return j;
         }),
         75, std::nullopt, true},
        {"a symbolic link in its place", torn,
         [](FakeFileSystem& f, const std::string&) { f.links.insert(kJournal); }, 75, std::nullopt,
         false},
        {"a directory in its place", torn,
         [](FakeFileSystem& f, const std::string&) { f.directories.insert(kJournal); }, 75,
         std::nullopt, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(c.file);
        c.place(terminal->files, JournalOf(terminal->files, old));
        auto placed = terminal->files.Contents(kJournal);
        int status = terminal->Run([](Console& console) { AppendBody(console, kLine); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(terminal->files.Contents(kPath), c.after.value_or(c.file));
        EXPECT_EQ(terminal->files.Contents(kJournal).has_value(), c.journalLeft);
        if (c.journalLeft) {
            EXPECT_EQ(terminal->files.Contents(kJournal), placed);
        }
        if (c.status != 0) {
            EXPECT_EQ(terminal->streams.output.rfind(
                          "\r\nPath/File access error in module POINTS   at address ", 0),
                      0u);
            EXPECT_EQ(terminal->streams.errors, kNotice);
        } else {
            EXPECT_EQ(terminal->streams.errors, "");
        }
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
    }
}

// At the start only the journal's name is looked for; the file is put back when its lock is free
// at once, and a journal that cannot be trusted is only reported.
TEST(AppendJournal, FoundAtTheStartPutsTheFileBackOrIsOnlyReported) {
    const std::string old = kOld + kMark + "tt";
    const std::string torn = kOld + "Joe,D:\\OU";
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool fits;
        bool lockedElsewhere;
        std::optional<std::string> after;
        const char* errors;
    };
    const Case kCases[] = {
        {"a run's whole journal", torn, true, false, old, ""},
        {"the journal of another file", torn, false, false, torn, kNotice},
        {"a journal without its file", std::nullopt, false, false, std::nullopt, kNotice},
        {"the lock held by a run that appends", torn, true, true, torn, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(c.file);
        if (c.file) {
            std::string journal = JournalOf(terminal->files, old);
            terminal->files.AddFile(kJournal, journal);
            if (!c.fits) {
                terminal->files.Remove(kPath);
                terminal->files.AddFile(kPath, *c.file);  // the same bytes, another file
            }
        } else {
            terminal->files.AddFile(kJournal, std::string(60, 'j'));
        }
        if (c.lockedElsewhere) {
            terminal->files.lockedElsewhere.insert(kPath);
        }
        terminal->files.Restart();
        EXPECT_EQ(terminal->Run(RecoveryOnly), 0);
        EXPECT_EQ(terminal->files.Contents(kPath), c.after);
        EXPECT_EQ(terminal->files.Contents(kJournal).has_value(), c.after != old);
        EXPECT_EQ(terminal->streams.errors, c.errors);
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
    }
    // Without a journal the file is not even opened.
    auto terminal = Redirected(old);
    EXPECT_EQ(terminal->Run(RecoveryOnly), 0);
    EXPECT_EQ(terminal->files.Log(), std::vector<std::string>{"Exists POINTS.CTL.tvrnk-journal"});
}

// A journal without its file is reported at the start, which cannot tell more without the file;
// the append that creates the file finds it torn, removes it, and has nothing to report.
TEST(AppendJournal, JournalWithoutItsFileIsSettledByTheAppend) {
    auto terminal = Redirected(std::nullopt);
    terminal->files.AddFile(kJournal, "TVRNKJNL");
    int status = terminal->Run([](Console& console) {
        RecoverAppend(console.channels, console.files, console.process, "POINTS.CTL");
        EXPECT_FALSE(console.channels.notice.empty());
        AppendBody(console, kLine);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(terminal->files.Contents(kPath), std::string(kLine) + "\r\n");
    EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());
    EXPECT_EQ(terminal->streams.errors, "");
}

// A directory that takes no new name leaves the append without its journal: it goes on as
// before, with the put-back of a failed append as its only guard.
TEST(AppendJournal, DirectoryThatRefusesTheJournalLeavesTheAppendWithoutOne) {
    auto terminal = Redirected(kOld);
    terminal->files.readOnlyDirectories.insert("/bbs");
    EXPECT_EQ(terminal->Run([](Console& console) { AppendBody(console, kLine); }), 0);
    EXPECT_EQ(terminal->files.Contents(kPath), kOld + kLine + "\r\n");
    EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());

    auto failed = Redirected(kOld + kMark + std::string(40, 't'));
    failed->files.readOnlyDirectories.insert("/bbs");
    failed->files.faults.push_back({FakeFileSystem::Call::Write, FileError::DeviceIo});
    EXPECT_EQ(failed->Run([](Console& console) { AppendBody(console, kLine); }), 57);
    EXPECT_EQ(failed->files.Contents(kPath), kOld + kMark + std::string(40, 't'));
}

// A file that the system gives no identity, a device on Windows, has nothing a journal could put
// back: it is appended to without one.
TEST(AppendJournal, FileWithoutAnIdentityIsAppendedToWithoutAJournal) {
    auto terminal = Redirected(kOld);
    terminal->files.faults.push_back({FakeFileSystem::Call::Identify, FileError::Invalid});
    EXPECT_EQ(terminal->Run([](Console& console) { AppendBody(console, kLine); }), 0);
    EXPECT_EQ(terminal->files.Contents(kPath), kOld + kLine + "\r\n");
    const auto& log = terminal->files.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "CreateNew POINTS.CTL.tvrnk-journal"), 0);
}

// A failure of the journal's own steps leaves the file untouched and no journal behind.
TEST(AppendJournal, JournalThatCannotBeMadeDurableRefusesTheAppend) {
    using Call = FakeFileSystem::Call;
    struct Case {
        const char* name;
        FakeFileSystem::Fault fault;
        int status;
    };
    const Case kCases[] = {
        {"no room for the journal",
         {Call::CreateNew, FileError::DiskFull, 0, "POINTS.CTL.tvrnk-journal"},
         61},
        {"journal's write refused",
         {Call::Write, FileError::DeviceIo, 0, "POINTS.CTL.tvrnk-journal"},
         57},
        {"journal's sync refused",
         {Call::Sync, FileError::DeviceIo, 0, "POINTS.CTL.tvrnk-journal"},
         57},
        {"directory's sync refused", {Call::SyncDirectory, FileError::DeviceIo, 0, "bbs"}, 57},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(kOld);
        terminal->files.faults.push_back(c.fault);
        EXPECT_EQ(terminal->Run([](Console& console) { AppendBody(console, kLine); }), c.status);
        EXPECT_EQ(terminal->files.Contents(kPath), kOld);
        EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());
        EXPECT_EQ(terminal->files.writeSizes.size(), 0u);
    }
}

// The commit refused: the line is taken out again, so that the run that reports the failure
// leaves the old file, now or, where the put-back is refused too, at the next run.
TEST(AppendJournal, RefusedCommitLeavesTheOldFile) {
    using Call = FakeFileSystem::Call;
    auto terminal = Redirected(kOld);
    terminal->files.faults.push_back(
        {Call::Remove, FileError::DeviceIo, 0, "POINTS.CTL.tvrnk-journal"});
    terminal->files.faults.push_back({Call::Truncate, FileError::DeviceIo});
    EXPECT_EQ(terminal->Run([](Console& console) { AppendBody(console, kLine); }), 57);
    EXPECT_TRUE(terminal->files.Contents(kJournal).has_value());
    EXPECT_EQ(terminal->RunAgain(RecoveryOnly), 0);
    EXPECT_EQ(terminal->files.Contents(kPath), kOld);
    EXPECT_FALSE(terminal->files.Contents(kJournal).has_value());
}

}  // namespace
