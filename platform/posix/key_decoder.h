// Turns the bytes that a terminal sends for its keys into PC key events: characters, PC extended
// codes and the break key. Pure: bytes in, events out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

class KeyDecoder {
public:
    // utf8: the terminal sends UTF-8 (else bytes from 80h on are refused with the bell).
    explicit KeyDecoder(bool utf8 = true);

    // Adds bytes read from the terminal and decodes every complete key among them.
    void Feed(std::string_view bytes);

    // Whether the bytes held back could still become a longer key (a lone ESC, an incomplete
    // sequence or UTF-8 character); the caller waits the escape delay for more, then calls
    // Timeout().
    bool Pending() const;

    // No more bytes came within the escape delay: a lone ESC becomes the Esc key, any other
    // incomplete sequence is dropped.
    void Timeout();

    // The next decoded key event, removed from the queue.
    std::optional<KeyEvent> Next();
    bool HasKey() const { return !keys_.empty(); }

    // Puts a key event at the end of the queue (the break key, which comes by signal).
    void Push(KeyEvent key) { keys_.push_back(key); }

    // Bells owed for refused input (a character outside code page 437, invalid UTF-8), reset.
    int TakeBells();

    // Drops the bytes held back and the decoded keys.
    void Clear();

private:
    void Decode();

    bool utf8_;
    std::string pending_;
    std::deque<KeyEvent> keys_;
    int bells_ = 0;
};
