// The Windows file system on the system itself: handles, positions, the cut, the lock beyond the
// end of the file, sharing with other programs, code page 437 names and the causes of refusals.
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, made current, so that names are short and relative.
class WindowsFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = fs::current_path();
        scratch_ =
            fs::temp_directory_path() / ("tvrnk-fs-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(scratch_);
        fs::current_path(scratch_);
    }
    void TearDown() override {
        fs::current_path(before_);
        fs::remove_all(scratch_);
    }

    // A file with content, opened for reading and writing.
    int OpenWith(const std::string& name, std::string_view content) {
        EXPECT_TRUE(files_.Create(name).Ok());
        FileResult opened = files_.Open(name, OpenMode::ReadWrite);
        EXPECT_TRUE(opened.Ok()) << static_cast<int>(opened.error);
        auto handle = static_cast<int>(opened.value);
        EXPECT_EQ(files_.Write(handle, content).value, static_cast<std::int64_t>(content.size()));
        return handle;
    }

    std::string ReadAll(int handle) {
        EXPECT_TRUE(files_.Seek(handle, 0).Ok());
        std::string content(64, '\0');
        FileResult read = files_.Read(handle, content.data(), content.size());
        EXPECT_TRUE(read.Ok()) << static_cast<int>(read.error);
        content.resize(static_cast<std::size_t>(read.value));
        return content;
    }

    WindowsFileSystem files_;
    fs::path before_;
    fs::path scratch_;
};

TEST_F(WindowsFileSystemTest, CreatesOnceThenReadsWritesSeeksCutsAndSyncs) {
    int handle = OpenWith("POINTS.CTL", "Point,1\r\n\x1A");
    EXPECT_TRUE(files_.Create("POINTS.CTL").Ok());  // there already: left as it is
    EXPECT_EQ(files_.SeekToEnd(handle).value, 10);

    // The cut keeps the file position where it was.
    ASSERT_TRUE(files_.Seek(handle, 4).Ok());
    ASSERT_TRUE(files_.Truncate(handle, 9).Ok());
    EXPECT_EQ(files_.Write(handle, "X").value, 1);
    EXPECT_EQ(files_.SeekToEnd(handle).value, 9);
    EXPECT_TRUE(files_.Sync(handle).Ok());
    EXPECT_EQ(ReadAll(handle), "PoinX,1\r\n");

    char byte = 0;
    FileResult atEnd = files_.Read(handle, &byte, 1);
    EXPECT_TRUE(atEnd.Ok());
    EXPECT_EQ(atEnd.value, 0);
    EXPECT_TRUE(files_.Close(handle).Ok());
    EXPECT_EQ(files_.Close(handle).error, FileError::Other);
}

// Room reserved for a line leaves the file's size and bytes as they were; room beyond any disk is
// refused as a full disk.
TEST_F(WindowsFileSystemTest, ReserveKeepsTheFileAndRefusesRoomNoDiskHas) {
    int handle = OpenWith("POINTS.CTL", "Point,1\r\n");
    EXPECT_TRUE(files_.Reserve(handle, 9, 100).Ok());
    EXPECT_EQ(files_.SeekToEnd(handle).value, 9);
    EXPECT_EQ(ReadAll(handle), "Point,1\r\n");
    EXPECT_EQ(files_.Reserve(handle, 9, std::int64_t{1} << 60).error, FileError::DiskFull);
    EXPECT_EQ(files_.SeekToEnd(handle).value, 9);
    EXPECT_TRUE(files_.Close(handle).Ok());
}

TEST_F(WindowsFileSystemTest, DuplicateSharesThePositionAndKeepsTheLockAfterTheFirstCloses) {
    int handle = OpenWith("POINTS.CTL", "0123456789");
    ASSERT_TRUE(files_.Lock(handle).Ok());
    FileResult copy = files_.Duplicate(handle);
    ASSERT_TRUE(copy.Ok()) << static_cast<int>(copy.error);
    auto second = static_cast<int>(copy.value);

    ASSERT_TRUE(files_.Seek(second, 7).Ok());
    char byte = 0;
    ASSERT_EQ(files_.Read(handle, &byte, 1).value, 1);
    EXPECT_EQ(byte, '7');

    FileResult other = files_.Open("POINTS.CTL", OpenMode::ReadWrite);
    ASSERT_TRUE(other.Ok());
    auto otherHandle = static_cast<int>(other.value);
    files_.Close(handle);
    EXPECT_EQ(files_.Lock(otherHandle).error, FileError::LockViolation);
    files_.Close(second);
    EXPECT_TRUE(files_.Lock(otherHandle).Ok());
    files_.Close(otherHandle);
}

// A mailer must be able to read and even write POINTS.CTL while a run appends to it: the file is
// shared for all, and the lock lies beyond the end of the file, where no one reads.
TEST_F(WindowsFileSystemTest, AnotherProgramReadsAndWritesTheFileWhileItIsLocked) {
    int handle = OpenWith("POINTS.CTL", "Point,1\r\n");
    ASSERT_TRUE(files_.Lock(handle).Ok());

    HANDLE mailer =
        CreateFileW(L"POINTS.CTL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(mailer, INVALID_HANDLE_VALUE) << GetLastError();
    char content[16] = {};
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(mailer, content, sizeof content, &count, nullptr));
    EXPECT_EQ(std::string(content, count), "Point,1\r\n");
    EXPECT_TRUE(WriteFile(mailer, "x", 1, &count, nullptr)) << GetLastError();

    // Its own lock on the same byte, as another run takes it, is refused.
    OVERLAPPED region{};
    region.Offset = 0xFFFF'FFFE;
    region.OffsetHigh = 0x7FFF'FFFF;
    EXPECT_FALSE(
        LockFileEx(mailer, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &region));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    CloseHandle(mailer);
    files_.Close(handle);
}

TEST_F(WindowsFileSystemTest, AFileAnotherProgramKeepsToItselfIsInUse) {
    int handle = OpenWith("POINTS.CTL", "");
    files_.Close(handle);
    HANDLE owner = CreateFileW(L"POINTS.CTL", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(owner, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files_.Open("POINTS.CTL", OpenMode::ReadWrite).error, FileError::SharingViolation);
    EXPECT_EQ(files_.Open("POINTS.CTL", OpenMode::WriteOnly).error, FileError::SharingViolation);
    CloseHandle(owner);
}

TEST_F(WindowsFileSystemTest, CodePage437NamesAreTheirGlyphs) {
    ASSERT_TRUE(files_.Create("M\x9ALLER.CTL").Ok());
    EXPECT_NE(GetFileAttributesW(L"M\x00DCLLER.CTL"), INVALID_FILE_ATTRIBUTES);
    FileResult opened = files_.Open("M\x9ALLER.CTL", OpenMode::ReadWrite);
    EXPECT_TRUE(opened.Ok()) << static_cast<int>(opened.error);
    files_.Close(static_cast<int>(opened.value));
}

TEST_F(WindowsFileSystemTest, RefusalsGiveTheirCauses) {
    ASSERT_TRUE(CreateDirectoryW(L"OUTBOUND", nullptr));
    struct Case {
        const char* path;
        FileError error;
    };
    const Case kCases[] = {
        {"POINTS.CTL", FileError::NotFound},
        {"NODIR\\POINTS.CTL", FileError::PathNotFound},
        {"OUTBOUND", FileError::AccessDenied},
        {"BAD|NAME", FileError::Other},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(files_.Open(c.path, OpenMode::ReadWrite).error, c.error) << c.path;
    }
    EXPECT_EQ(files_.Create("NODIR\\POINTS.CTL").error, FileError::PathNotFound);
    EXPECT_EQ(files_.Create("OUTBOUND").error,
              FileError::None);  // a name already there counts as made
}

}  // namespace
