// Standard input and output on file descriptors 0 and 1.
#pragma once

#include <string>

#include "platform/std_streams.h"

// Standard output is buffered: one write for what comes between two reads.
class PosixStdStreams : public StdStreams {
public:
    PosixStdStreams();
    ~PosixStdStreams() override { FlushOutput(); }
    PosixStdStreams(const PosixStdStreams&) = delete;
    PosixStdStreams& operator=(const PosixStdStreams&) = delete;

    bool InputIsConsole() const override { return inputIsConsole_; }
    bool OutputIsConsole() const override { return outputIsConsole_; }
    int ReadInputByte() override;
    void WriteOutput(std::string_view bytes) override { output_ += bytes; }
    void FlushOutput() override;
    void WriteErrorLine(std::string_view line) override;

private:
    bool inputIsConsole_ = false;
    bool outputIsConsole_ = false;
    std::string output_;
};
