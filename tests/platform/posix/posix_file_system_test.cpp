// The POSIX file system where the program depends on the machine: a lock that another program
// keeps, and a current directory too deep to name in a fixed buffer.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(PosixFileSystemLock, ReportsALockThatAnotherHolderKeeps) {
    ScratchDirectory scratch("fs");
    std::string file = (scratch.Path() / "POINTS.CTL").string();
    int holder = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    PosixFileSystem files;
    FileResult opened = files.Open(file, OpenMode::ReadWrite);
    ASSERT_TRUE(opened.Ok());
    int handle = static_cast<int>(opened.value);
    EXPECT_EQ(files.Lock(handle).error, FileError::LockViolation);

    close(holder);
    EXPECT_TRUE(files.Lock(handle).Ok());
    files.Close(handle);
}

// The file size limit is checked against the end of the reserved room, which fallocate does not
// do when it keeps the size; the file stays as it was either way.
TEST(PosixFileSystemReserve, RoomPastTheFileSizeLimitIsRefused) {
    ScratchDirectory scratch("fs");
    std::string file = (scratch.Path() / "POINTS.CTL").string();
    PosixFileSystem files;
    ASSERT_TRUE(files.Create(file).Ok());
    FileResult opened = files.Open(file, OpenMode::ReadWrite);
    ASSERT_TRUE(opened.Ok());
    int handle = static_cast<int>(opened.value);
    ASSERT_TRUE(files.Write(handle, "Ann\r\n").Ok());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    FileResult past = files.Reserve(handle, 5, 6);
    FileResult within = files.Reserve(handle, 5, 5);
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(past.error, FileError::DiskFull);
    // Where the file system cannot reserve, it says so in its own way.
    EXPECT_TRUE(within.Ok() || within.error == FileError::Unsupported)
        << static_cast<int>(within.error);
    EXPECT_EQ(fs::file_size(file), 5u);
    files.Close(handle);
}

// The directories are made and removed by changing into them one at a time: their full path is
// longer than any path a call may be given.
TEST(PosixFileSystemFullPath, WorksInADirectoryDeeperThanPathMax) {
    ScratchDirectory scratch("fs");
    fs::path before = fs::current_path();
    ASSERT_EQ(chdir(scratch.Path().c_str()), 0);
    const std::string level(200, 'd');
    constexpr int kLevels = 22;  // 22 * 201 bytes: beyond the 4096 of PATH_MAX
    for (int i = 0; i < kLevels; ++i) {
        ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
    }

    PosixFileSystem files;
    std::string path;
    FileResult found = files.FullPath("POINTS.CTL", path);
    FileResult created = found.Ok() ? files.Create(path) : found;
    bool exists = access("POINTS.CTL", F_OK) == 0;

    unlink("POINTS.CTL");
    for (int i = 0; i < kLevels; ++i) {
        ASSERT_EQ(chdir(".."), 0);
        rmdir(level.c_str());
    }
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_TRUE(found.Ok()) << static_cast<int>(found.error);
    EXPECT_TRUE(created.Ok()) << static_cast<int>(created.error);
    EXPECT_TRUE(exists);
}

}  // namespace
