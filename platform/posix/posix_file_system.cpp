// The file system on POSIX: each call made again when a signal interrupts it (close aside), its
// errno turned into the cause.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/posix/posix_file_error.h"

namespace {

// Runs call until a signal no longer interrupts it.
template <typename Call>
FileResult Retried(Call call) {
    for (;;) {
        auto value = call();
        if (value >= 0) {
            return FileResult{static_cast<std::int64_t>(value), FileError::None};
        }
        if (errno != EINTR) {
            return RefusalFromErrno(errno);
        }
    }
}

FileResult Failed() { return FileResult{0, FileErrorFromErrno(errno)}; }

// The directory part of path, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PosixFileSystem::PosixFileSystem() { signal(SIGXFSZ, SIG_IGN); }

FileResult PosixFileSystem::FullPath(const std::string& name, std::string& path) {
    if (!name.empty() && name.front() == '/') {
        path = name;
        return {};
    }
    // Only whether the current directory can be found out matters: the name is opened relative
    // to it, which has no length limit and names the directory as it is at the open.
    // A path too long for the buffer still names a directory that exists. The buffer is the
    // caller's, so that finding out allocates nothing.
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof directory) == nullptr && errno != ENAMETOOLONG &&
        errno != ERANGE) {
        return RefusalFromErrno(errno);
    }
    path = name;
    return {};
}

FileResult PosixFileSystem::Open(const std::string& path, OpenMode mode) {
    int flags = O_CLOEXEC | O_NOCTTY;
    flags |= mode == OpenMode::ReadWrite ? O_RDWR : O_WRONLY | O_NONBLOCK;
    return Retried([&] { return open(path.c_str(), flags); });
}

FileResult PosixFileSystem::Create(const std::string& path) {
    FileResult created = Retried([&] {
        return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (created.systemError == EEXIST) {
        return {};
    }
    if (!created.Ok()) {
        return created;
    }
    return Close(static_cast<int>(created.value));
}

FileResult PosixFileSystem::Seek(int handle, std::int64_t position) {
    return Retried([&] { return lseek(handle, static_cast<off_t>(position), SEEK_SET); });
}

FileResult PosixFileSystem::SeekToEnd(int handle) {
    return Retried([&] { return lseek(handle, 0, SEEK_END); });
}

FileResult PosixFileSystem::Read(int handle, char* data, std::size_t size) {
    return Retried([&] { return read(handle, data, size); });
}

FileResult PosixFileSystem::Write(int handle, std::string_view bytes) {
    return Retried([&] { return write(handle, bytes.data(), bytes.size()); });
}

FileResult PosixFileSystem::Reserve(int handle, std::int64_t position, std::int64_t length) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(position + length) > limit.rlim_cur) {
        return RefusalFromErrno(EFBIG);
    }
    return Retried([&] {
        return fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position),
                         static_cast<off_t>(length));
    });
}

FileResult PosixFileSystem::Truncate(int handle, std::int64_t size) {
    return Retried([&] { return ftruncate(handle, static_cast<off_t>(size)); });
}

FileResult PosixFileSystem::Sync(int handle) {
    return Retried([&] { return fsync(handle); });
}

FileResult PosixFileSystem::Lock(int handle) {
    return Retried([&] { return flock(handle, LOCK_EX | LOCK_NB); });
}

FileResult PosixFileSystem::Duplicate(int handle) {
    return Retried([&] { return fcntl(handle, F_DUPFD_CLOEXEC, 0); });
}

// Not retried: after an interrupted close the descriptor is already gone, and closing the
// number again could close a file opened meanwhile.
FileResult PosixFileSystem::Close(int handle) {
    if (close(handle) == 0 || errno == EINTR) {
        return {};
    }
    return RefusalFromErrno(errno);
}

std::string PosixFileSystem::SystemMessage(int systemError) const {
    return std::strerror(systemError);
}

FileResult PosixFileSystem::Identify(int handle, FileIdentity& identity) {
    struct stat status {};
    if (fstat(handle, &status) != 0) {
        return Failed();
    }
    identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino)};
    return {};
}

FileResult PosixFileSystem::Exists(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) {
        return FileResult{1};
    }
    return errno == ENOENT ? FileResult{0} : Failed();
}

// Made with no rights for anybody else, then given the file's own, which the umask would narrow.
FileResult PosixFileSystem::CreateNew(const std::string& path, int like) {
    struct stat file {};
    if (fstat(like, &file) != 0) {
        return Failed();
    }
    FileResult created = Retried([&] {
        return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    0600);
    });
    if (created.Ok()) {
        // A file system without permission bits refuses the change; its files have no such rights.
        fchmod(static_cast<int>(created.value), file.st_mode & 0777);
    }
    return created;
}

FileResult PosixFileSystem::OpenOrdinary(const std::string& path) {
    int handle = -1;
    do {
        handle = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        // ELOOP: a symbolic link; ENXIO: a socket.
        return errno == ELOOP || errno == ENXIO ? FileResult{0, FileError::Invalid} : Failed();
    }
    struct stat status {};
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(handle);
        return FileResult{0, FileError::Invalid};
    }
    return FileResult{handle};
}

FileResult PosixFileSystem::Remove(const std::string& path) {
    return Retried([&] { return unlink(path.c_str()); });
}

// Some network and FUSE file systems cannot sync a directory (EINVAL): they keep no promise of
// their own to wait for, and count as synced.
FileResult PosixFileSystem::SyncDirectory(const std::string& path) {
    FileResult opened = Retried([&] {
        return open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    });
    if (!opened.Ok()) {
        return opened;
    }
    auto handle = static_cast<int>(opened.value);
    FileResult synced = Retried([&] { return fsync(handle); });
    close(handle);
    return synced.error == FileError::Invalid ? FileResult{} : synced;
}
