// Code page 437: the glyph of each byte as UTF-8 and the byte of each glyph, both from one
// constant table built at compile time.
#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// 01h-1Fh and 7Fh are the PC's graphic glyphs (Unicode's IBMGRAPH table); 00h has none and shows
// as a blank. 80h-FFh are Unicode's CP437 table; 20h-7Eh are ASCII.
// clang-format off
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kDeleteGlyph = 0x2302;
constexpr char32_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

constexpr char32_t Glyph(std::size_t byte) {
    if (byte < 0x20) {
        return kLowGlyphs[byte];
    }
    if (byte < 0x7F) {
        return static_cast<char32_t>(byte);
    }
    if (byte == 0x7F) {
        return kDeleteGlyph;
    }
    return kHighGlyphs[byte - 0x80];
}

// Every glyph lies in the Basic Multilingual Plane, so three bytes hold its UTF-8 form.
struct Utf8Glyph {
    char bytes[3] = {};
    std::size_t length = 0;
};

constexpr Utf8Glyph EncodeUtf8(char32_t codePoint) {
    Utf8Glyph glyph;
    auto put = [&glyph](char32_t value) { glyph.bytes[glyph.length++] = static_cast<char>(value); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return glyph;
}

constexpr std::array<Utf8Glyph, 256> MakeUtf8Table() {
    std::array<Utf8Glyph, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = EncodeUtf8(Glyph(byte));
    }
    return table;
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = MakeUtf8Table();

struct GlyphByte {
    char32_t codePoint;
    std::uint8_t byte;
};

// 00h is left out: its blank is the glyph of 20h.
constexpr std::array<GlyphByte, 255> MakeInverse() {
    std::array<GlyphByte, 255> table{};
    for (std::size_t byte = 1; byte < 256; ++byte) {
        table[byte - 1] = {Glyph(byte), static_cast<std::uint8_t>(byte)};
    }
    std::sort(table.begin(), table.end(),
              [](const GlyphByte& a, const GlyphByte& b) { return a.codePoint < b.codePoint; });
    return table;
}

constexpr std::array<GlyphByte, 255> kInverse = MakeInverse();

constexpr bool GlyphsAreDistinct() {
    for (std::size_t i = 1; i < kInverse.size(); ++i) {
        if (kInverse[i - 1].codePoint == kInverse[i].codePoint) {
            return false;
        }
    }
    return true;
}
static_assert(GlyphsAreDistinct(), "each glyph must name one byte");

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return Glyph(byte); }

std::string_view Cp437ToUtf8(std::uint8_t byte) {
    const Utf8Glyph& glyph = kUtf8[byte];
    return std::string_view(glyph.bytes, glyph.length);
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
    auto it = std::lower_bound(
        kInverse.begin(), kInverse.end(), codePoint,
        [](const GlyphByte& entry, char32_t value) { return entry.codePoint < value; });
    if (it == kInverse.end() || it->codePoint != codePoint) {
        return std::nullopt;
    }
    return it->byte;
}
