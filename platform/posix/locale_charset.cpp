// The locale's codeset as a terminal character set. iconv is opened only for a codeset that is
// neither UTF-8 nor ASCII, so the usual start costs no conversion.
#include "platform/posix/locale_charset.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/cp437.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool NamesUtf8(std::string_view name) {
    for (std::size_t at = 0; at + 4 <= name.size(); ++at) {
        if (SameLetters(name.substr(at, 5), "utf-8") || SameLetters(name.substr(at, 4), "utf8")) {
            return true;
        }
    }
    return false;
}

bool NamesAscii(std::string_view codeset) {
    return codeset.empty() || SameLetters(codeset, "ANSI_X3.4-1968") ||
           SameLetters(codeset, "ASCII") || SameLetters(codeset, "US-ASCII");
}

// What byte means in the codeset, through cd (codeset to UTF-32BE).
enum class ByteMeaning : std::uint8_t { Character, None, PartOfMore };

ByteMeaning Convert(iconv_t cd, char byte, char32_t& codePoint) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {byte};
    unsigned char out[8];
    char* inAt = in;
    auto* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
        return errno == EINVAL ? ByteMeaning::PartOfMore : ByteMeaning::None;
    }
    if (sizeof out - outLeft != 4) {
        return ByteMeaning::None;
    }
    codePoint = (char32_t{out[0]} << 24) | (char32_t{out[1]} << 16) | (char32_t{out[2]} << 8) |
                char32_t{out[3]};
    return ByteMeaning::Character;
}

// The one-byte codeset's bytes from 80h on, each to its code page 437 byte and back.
TerminalCharset SingleByteCharset(iconv_t cd) {
    TerminalCharset::Table shown{};
    TerminalCharset::Table typed{};
    for (int byte = 0x80; byte < 0x100; ++byte) {
        char32_t codePoint = 0;
        switch (Convert(cd, static_cast<char>(byte), codePoint)) {
            case ByteMeaning::PartOfMore:
                return TerminalCharset::Ascii();
            case ByteMeaning::None:
                continue;
            case ByteMeaning::Character:
                break;
        }
        if (std::optional<std::uint8_t> code = UnicodeToCp437(codePoint)) {
            typed[static_cast<std::size_t>(byte)] = *code;
            if (shown[*code] == 0) {
                shown[*code] = static_cast<std::uint8_t>(byte);
            }
        }
    }
    return TerminalCharset::SingleByte(shown, typed);
}

// The codeset part of a locale name: "de_DE.ISO-8859-1@euro" gives "ISO-8859-1".
std::string_view CodesetOfName(std::string_view name) {
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string_view codeset = name.substr(dot + 1);
    return codeset.substr(0, codeset.find('@'));
}

std::string_view LocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
    if (NamesUtf8(codeset) || NamesAscii(codeset)) {
        return TerminalCharset::Utf8();
    }
    iconv_t cd = iconv_open("UTF-32BE", std::string(codeset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return TerminalCharset::Ascii();
    }
    TerminalCharset charset = SingleByteCharset(cd);
    iconv_close(cd);
    return charset;
}

TerminalCharset CharsetOfLocale() {
    const std::string_view named = CodesetOfName(LocaleName());
    // A name that says UTF-8 is taken at its word, which spares loading the locale at start.
    if (NamesUtf8(named)) {
        return TerminalCharset::Utf8();
    }
    std::string before = setlocale(LC_CTYPE, nullptr);
    if (setlocale(LC_CTYPE, "") == nullptr) {
        // Not installed: the name says what the terminal codes, as far as it says anything.
        return CharsetOfCodeset(named);
    }
    std::string codeset = nl_langinfo(CODESET);
    setlocale(LC_CTYPE, before.c_str());
    return CharsetOfCodeset(codeset);
}
