// The terminal's character set: the glyph bytes to send, the code page byte of a typed byte.
#include "platform/terminal/terminal_charset.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

namespace {

bool IsControl(std::uint8_t byte) { return byte < 0x20 || (byte >= 0x7F && byte < 0xA0); }

// A UTF-8 glyph is safe when no byte of it is a C0 control or DEL and it is no C1 control.
bool SafeUtf8(std::string_view glyph) {
    if (glyph.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < glyph.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(glyph[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < glyph.size() &&
            static_cast<std::uint8_t>(glyph[i + 1]) < 0xA0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TerminalCharset TerminalCharset::SingleByte(const Table& shown, const Table& typed) {
    TerminalCharset charset;
    charset.utf8_ = false;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        std::uint8_t glyph =
            byte >= 0x20 && byte <= 0x7E ? static_cast<std::uint8_t>(byte) : shown[byte];
        // A byte of 80h-9Fh would be a C1 control on most terminals, whatever the codeset says.
        charset.shown_[byte] = static_cast<char>(IsControl(glyph) ? '?' : glyph);
        charset.typed_[byte] = byte >= 0x80 ? typed[byte] : static_cast<std::uint8_t>(byte);
    }
    return charset;
}

std::string_view TerminalCharset::Glyph(std::uint8_t byte) const {
    if (!utf8_) {
        return std::string_view(&shown_[byte], 1);
    }
    std::string_view glyph = Cp437ToUtf8(byte);
    return SafeUtf8(glyph) ? glyph : std::string_view("?");
}

bool TerminalCharset::Types(std::uint8_t code) const {
    return utf8_ || code < 0x80 || std::find(typed_.begin(), typed_.end(), code) != typed_.end();
}

std::optional<std::uint8_t> TerminalCharset::Typed(std::uint8_t byte) const {
    std::uint8_t code = typed_[byte];
    if (code == 0) {
        return std::nullopt;
    }
    return code;
}
