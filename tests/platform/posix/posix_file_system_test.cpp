// The POSIX file system where the program depends on the machine: a lock that another program
// keeps, a current directory too deep to name in a fixed buffer, and the journal's calls, which
// must never follow a symbolic link, wait for a FIFO or give the journal more rights than the
// file.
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

// The open's own refusal decides: a file already there is success and keeps its bytes, where a
// missing directory is the refusal it is.
TEST(PosixFileSystemCreate, AFileAlreadyThereIsLeftAsItIs) {
    ScratchDirectory scratch("fs");
    std::string file = (scratch.Path() / "POINTS.CTL").string();
    PosixFileSystem files;
    ASSERT_TRUE(files.Create(file).Ok());
    int handle = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(write(handle, "Ann\r\n", 5), 5);
    close(handle);

    FileResult again = files.Create(file);
    FileResult missing = files.Create((scratch.Path() / "none" / "POINTS.CTL").string());

    EXPECT_TRUE(again.Ok()) << static_cast<int>(again.error);
    EXPECT_EQ(fs::file_size(file), 5u);
    EXPECT_EQ(missing.error, FileError::NotFound);
    EXPECT_EQ(missing.systemError, ENOENT);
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

// Only an ordinary file is opened as a journal; a symbolic link, even to one, a directory and a
// FIFO (which would block an open for reading) are something else.
TEST(PosixFileSystemJournal, OnlyAnOrdinaryFileOpensAsOne) {
    ScratchDirectory scratch("fs");
    const fs::path dir = scratch.Path();
    WriteFile(dir / "plain", "j");
    fs::create_symlink(dir / "plain", dir / "link");
    fs::create_directory(dir / "directory");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        FileError error;
    };
    const Case kCases[] = {{"plain", FileError::None},
                           {"link", FileError::Invalid},
                           {"directory", FileError::Invalid},
                           {"fifo", FileError::Invalid},
                           {"absent", FileError::NotFound}};
    PosixFileSystem files;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FileResult opened = files.OpenOrdinary((dir / c.name).string());
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(files.Exists((dir / c.name).string()).value,
                  c.error == FileError::NotFound ? 0 : 1);
        if (opened.Ok()) {
            files.Close(static_cast<int>(opened.value));
        }
    }
}

// A new journal is made only where nothing has its name, never through a symbolic link (a
// dangling one would create its target), and with the file's own rights whatever the umask.
TEST(PosixFileSystemJournal, CreatedNewWithTheFilesRights) {
    ScratchDirectory scratch("fs");
    const fs::path dir = scratch.Path();
    const fs::path file = dir / "POINTS.CTL";
    WriteFile(file, "Ann\r\n");
    fs::permissions(file, fs::perms(0664));
    fs::create_symlink(dir / "target", dir / "dangling");
    PosixFileSystem files;
    FileResult opened = files.Open(file.string(), OpenMode::ReadWrite);
    ASSERT_TRUE(opened.Ok());
    int like = static_cast<int>(opened.value);
    mode_t umaskBefore = umask(077);
    FileResult made = files.CreateNew((dir / "journal").string(), like);
    FileResult again = files.CreateNew((dir / "journal").string(), like);
    FileResult throughLink = files.CreateNew((dir / "dangling").string(), like);
    umask(umaskBefore);
    ASSERT_TRUE(made.Ok());
    EXPECT_FALSE(again.Ok());
    EXPECT_FALSE(throughLink.Ok());
    EXPECT_FALSE(fs::exists(dir / "target"));
    EXPECT_EQ(fs::status(dir / "journal").permissions(), fs::perms(0664));
    FileIdentity fileIdentity;
    FileIdentity journalIdentity;
    EXPECT_TRUE(files.Identify(like, fileIdentity).Ok());
    EXPECT_TRUE(files.Identify(static_cast<int>(made.value), journalIdentity).Ok());
    EXPECT_NE(fileIdentity, journalIdentity);
    files.Close(static_cast<int>(made.value));
    EXPECT_TRUE(files.Remove((dir / "journal").string()).Ok());
    EXPECT_EQ(files.Remove((dir / "journal").string()).error, FileError::NotFound);
    EXPECT_TRUE(files.SyncDirectory((dir / "journal").string()).Ok());
    files.Close(like);
}

}  // namespace
