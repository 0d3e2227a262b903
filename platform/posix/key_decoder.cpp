// Key decoding. (Stand-in: every byte is a character; 7Fh is Backspace.)
#include "platform/posix/key_decoder.h"

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {}

void KeyDecoder::Feed(std::string_view bytes) {
    pending_.append(bytes);
    Decode();
}

bool KeyDecoder::Pending() const { return !pending_.empty(); }

void KeyDecoder::Timeout() { pending_.clear(); }

std::optional<KeyEvent> KeyDecoder::Next() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    // Copied before the pop, which destroys the queue's own element.
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

int KeyDecoder::TakeBells() {
    // Read before the reset, so that each bell is handed over once.
    int bells = bells_;
    bells_ = 0;
    return bells;
}

// Bells still owed are kept; TakeBells alone resets them.
void KeyDecoder::Clear() {
    pending_.clear();
    keys_.clear();
}

void KeyDecoder::Decode() {
    for (char c : pending_) {
        // Where char is signed, bytes from 80h on would be negative; the cast keeps codes at 0 to
        // 255.
        auto byte = static_cast<std::uint8_t>(c);
        keys_.push_back(CharacterKey(byte == 0x7F ? 0x08 : byte));
    }
    pending_.clear();
}
