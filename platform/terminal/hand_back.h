// The bytes that hand the terminal back at the end: scroll margins reset, cursor where the run
// leaves it, colours reset and the screen below the run's text erased in them, cursor shown, its
// shape and colour reset if the program changed them, autowrap on. Built again only when what
// they depend on changed. Pure: no I/O.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/vt_writer.h"

// A cell of the terminal.
struct Place {
    int row;
    int column;

    friend bool operator==(const Place&, const Place&) = default;
};

class HandBack {
public:
    // colour: the run writes in colours of its own, so that the rows below its text are erased
    // in the terminal's own at the end.
    explicit HandBack(bool colour) : colour_(colour) {}

    // terminal: what the terminal has, as far as writer knows; cursor: where the run leaves the
    // cursor; lastText: the last cell that holds text on the terminal (row 0 for none), nothing
    // while the terminal shows nothing of the run. afterSent: the writer's bytes have all reached
    // the terminal, so what it already has is left out; else the bytes assume nothing of it. The
    // bytes stay valid until the next call.
    const std::string& Bytes(const VtWriter& writer, Place cursor, std::optional<Place> lastText,
                             bool afterSent);

private:
    // Everything the bytes are made of.
    struct Inputs {
        TerminalState terminal;
        Place cursor;
        std::optional<Place> lastText;

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    struct Built {
        std::optional<Inputs> inputs;
        std::string bytes;
    };

    void Build(const VtWriter& writer, const Inputs& inputs, bool afterSent,
               std::string& out) const;
    void AppendEraseBelow(const Inputs& inputs, std::string& out) const;

    bool colour_;
    Built built_[2];  // by afterSent: the presenter asks for both around each write
};
