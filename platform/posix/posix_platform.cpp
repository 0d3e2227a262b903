// The POSIX platform. (Stand-in.)
#include "platform/posix/posix_platform.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/posix_file_system.h"

namespace {

class NoKeyboard : public Keyboard {
public:
    bool KeyWaiting() override { return false; }
    KeyEvent ReadKey() override { return CharacterKey(0x1B); }
    bool WaitForKey(int timeoutMs) override {
        poll(nullptr, 0, timeoutMs);
        return false;
    }
    void DiscardTypeAhead() override {}
};

class PosixStreams : public StdStreams {
public:
    bool InputIsConsole() const override { return false; }
    bool OutputIsConsole() const override { return false; }
    int ReadInputByte() override {
        unsigned char byte;
        return read(0, &byte, 1) == 1 ? byte : -1;
    }
    void WriteOutput(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = write(1, bytes.data(), bytes.size());
            if (n <= 0) {
                return;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
};

class PosixProcess : public Process {
public:
    void SetSystemBreakHandling(bool) override {}
    void Sleep(int milliseconds) override { poll(nullptr, 0, milliseconds); }
};

}  // namespace

struct PosixPlatform::Parts {
    MemoryScreen screen;
    NoKeyboard keyboard;
    PosixStreams streams;
    PosixFileSystem files;
    PosixProcess process;
};

PosixPlatform::PosixPlatform() : parts_(new Parts) {}
PosixPlatform::~PosixPlatform() { delete parts_; }
TextScreen& PosixPlatform::Screen() { return parts_->screen; }
Keyboard& PosixPlatform::Keys() { return parts_->keyboard; }
StdStreams& PosixPlatform::Streams() { return parts_->streams; }
FileSystem& PosixPlatform::Files() { return parts_->files; }
Process& PosixPlatform::ThisProcess() { return parts_->process; }
