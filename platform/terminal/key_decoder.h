// Turns the bytes that a terminal sends for its keys into PC key events: characters, PC extended
// codes and the break key, and takes the terminal's answer to the cursor style query out of them.
// Pure: bytes in, events out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_traits.h"

// How long to wait for the rest of a sequence after a lone ESC or a torn sequence before the
// ESC counts as the Esc key. Terminals, tmux and screen write each key's sequence at once, so it
// arrives whole, locally and over ssh; the wait only covers a sequence torn by a slow link (bytes a
// few milliseconds apart on a serial line or a busy network). 25 ms leaves that headroom over
// 10 ms and stays far below the ~100 ms at which a late Esc is felt.
inline constexpr int kEscapeDelayMs = 25;

class KeyDecoder {
public:
    // charset: how the terminal codes typed characters beyond ASCII; one that code page 437
    // lacks is refused with the bell. family: whose reading settles the sequences that terminals
    // send for different keys.
    explicit KeyDecoder(TerminalCharset charset = TerminalCharset::Utf8(),
                        KeyFamily family = KeyFamily::Common);

    // Adds bytes read from the terminal and decodes every complete key among them.
    void Feed(std::string_view bytes);

    // Whether the bytes held back could still become a longer key (a lone ESC, an incomplete
    // sequence or UTF-8 character); the caller waits the escape delay for more, then calls
    // Timeout().
    bool Pending() const;

    // No more bytes came within the escape delay: a lone ESC becomes the Esc key, ESC O the
    // Alt-O key, any other incomplete sequence is dropped (an incomplete UTF-8 character with
    // the bell).
    void Timeout();

    // The next decoded key event, removed from the queue.
    std::optional<KeyEvent> Next();
    bool HasKey() const { return !keys_.empty(); }

    // Puts a key event at the end of the queue (the break key, which comes by signal).
    void Push(KeyEvent key) { keys_.push_back(key); }

    // Bells owed for refused input (a character outside code page 437, invalid UTF-8), reset.
    int TakeBells();

    // The cursor style (DECSCUSR's number, 0 to 6) that the terminal's answer to the cursor style
    // query named, once the whole answer has come; taken once. The answer (DECRPSS: ESC P 1 $ r
    // Ps SP q, then ST) is never a key, whenever and in however many pieces it comes.
    std::optional<int> TakeCursorStyle();

    // Drops the bytes held back and the decoded keys.
    void Clear();

private:
    // Decodes the held bytes; atEnd: no more will come, so nothing is held back.
    void Decode(bool atEnd);
    // Takes the bytes of an answer begun, from the start of held; how many it took.
    std::size_t TakeAnswer(std::string_view held, bool atEnd);
    void EndAnswer();

    TerminalCharset charset_;
    KeyFamily family_;
    bool droppingRest_ = false;  // in a sequence too long to hold: dropping it up to its final byte
    bool inAnswer_ = false;      // in the terminal's answer to a query: taking it up to its end
    std::string answer_;         // the answer's text so far
    std::optional<int> cursorStyle_;
    std::string pending_;
    std::deque<KeyEvent> keys_;
    int bells_ = 0;
};
