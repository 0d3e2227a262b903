// The program under a limit of its address space: whatever the limit, it ends with "Out of
// memory" and status 7, or does its whole job; standard error gets the one line that says so.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/test_files.h"

namespace {

constexpr char kAnswers[] = "Joe\r1:234/56\rd:\\mailer\\out\ry";
constexpr char kLine[] = "Joe,D:\\MAILER\\OUT\\00EA0038.HLO\r\n";
constexpr int kOutOfMemory = 7;
// What a program that the dynamic loader cannot even load gives; the program itself never does.
constexpr int kNotLoaded = 127;
constexpr rlim_t kStep = 4096;
constexpr rlim_t kPagesScanned = 512;

#ifdef TVRNK_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

ProgramRun RunWithin(const ScratchDirectory& directory, rlim_t limit) {
    std::filesystem::remove(directory.Path() / "POINTS.CTL");
    return RunProgram({TVRNK_BINARY}, directory.Path(), kAnswers,
                      RunOptions{.addressSpace = limit});
}

bool DidWholeJob(const ProgramRun& run, const ScratchDirectory& directory) {
    return run.exitStatus == 0 && FileBytes(directory.Path() / "POINTS.CTL") == kLine;
}

// From the smallest limit under which the whole job is done, down in pages to where the loader
// gives up: every run below it starts, finds too little memory and says so.
TEST(OutOfMemory, TooSmallAnAddressSpaceEndsWithTheReport) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers need more address space than any limit that starves";
    }
    ScratchDirectory directory{"memory"};
    rlim_t fails = 1 << 20;
    rlim_t works = rlim_t{1} << 30;
    ASSERT_TRUE(DidWholeJob(RunWithin(directory, works), directory));
    while (works - fails > kStep) {
        rlim_t middle = (fails + works) / 2 / kStep * kStep;
        (DidWholeJob(RunWithin(directory, middle), directory) ? works : fails) = middle;
    }
    int reports = 0;
    for (rlim_t page = 1; page <= kPagesScanned && page * kStep < works; ++page) {
        const rlim_t limit = works - page * kStep;
        SCOPED_TRACE(limit);
        ProgramRun run = RunWithin(directory, limit);
        if (run.exitStatus == kNotLoaded) {
            break;
        }
        if (DidWholeJob(run, directory)) {
            EXPECT_EQ(run.errors, "");
            continue;
        }
        EXPECT_EQ(run.exitStatus, kOutOfMemory);
        EXPECT_EQ(run.errors, "tvrnk: out of memory\n");
        EXPECT_NE(run.output.find("Out of memory"), std::string::npos) << run.output;
        EXPECT_FALSE(FileBytes(directory.Path() / "POINTS.CTL").has_value());
        ++reports;
    }
    EXPECT_GT(reports, 0) << "no limit let the program start with too little memory";
}

}  // namespace
