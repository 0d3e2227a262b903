// Code page 437: the glyph of each byte as Unicode, and the byte of a Unicode character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The Unicode code point of the glyph that the byte shows on a PC screen (00h: the blank, 20h).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The UTF-8 form of the glyph that the byte shows on a PC screen (00h shows as a blank).
std::string_view Cp437ToUtf8(std::uint8_t byte);

// The byte whose glyph is codePoint, or nothing when code page 437 has no such glyph.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);
