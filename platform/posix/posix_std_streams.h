// Standard input and output on file descriptors 0 and 1.
#pragma once

#include "platform/std_streams.h"

// Whether fd is the console: a terminal, and the controlling terminal of this session.
bool IsConsole(int fd);

class PosixStdStreams : public StdStreams {
public:
    PosixStdStreams();

    bool InputIsConsole() const override { return inputIsConsole_; }
    bool OutputIsConsole() const override { return outputIsConsole_; }
    int ReadInputByte() override;
    void WriteOutput(std::string_view bytes) override;

private:
    bool inputIsConsole_;
    bool outputIsConsole_;
};
