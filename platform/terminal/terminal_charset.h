// The terminal's character set as code page 437 meets it: UTF-8 through the built-in code page
// table, or a codeset of one byte a character through two byte tables (built from the locale).
// Pure: no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class TerminalCharset {
public:
    // 0 where the codeset has no such character.
    using Table = std::array<std::uint8_t, 256>;

    // UTF-8, both ways by the code page's own table.
    static TerminalCharset Utf8() { return TerminalCharset(); }

    // One byte a character: shown[b] is the byte that shows the glyph of code page 437 byte b,
    // typed[t] the code page 437 byte of the character the terminal sends as byte t (from 80h
    // on; bytes below stay themselves). 20h-7Eh always show as themselves.
    static TerminalCharset SingleByte(const Table& shown, const Table& typed);

    // ASCII only: any other glyph shows as '?', a typed byte from 80h on is refused.
    static TerminalCharset Ascii() { return SingleByte({}, {}); }

    bool IsUtf8() const { return utf8_; }

    // The bytes that show the glyph of code page 437 byte b: '?' when the terminal has no such
    // character, or when its bytes would hold a control (C0, DEL or C1).
    std::string_view Glyph(std::uint8_t byte) const;

    // The code page 437 byte of what a single-byte terminal sent as byte (from 80h on); nothing
    // when code page 437 lacks that character.
    std::optional<std::uint8_t> Typed(std::uint8_t byte) const;

    // Whether a key of the terminal can type code page 437 byte code as a plain character: every
    // byte in UTF-8, ASCII everywhere, and in one byte a character what the typed table gives.
    bool Types(std::uint8_t code) const;

private:
    TerminalCharset() = default;

    bool utf8_ = true;
    std::array<char, 256> shown_{};
    Table typed_{};
};
