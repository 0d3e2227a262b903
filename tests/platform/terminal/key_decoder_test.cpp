// Key decoding: what each terminal family sends for a key (the forms that name a key by its
// character, kitty's CSI u and xterm's modifyOtherKeys, beside the plain ones), st's keys and the
// sequences that TERM settles, torn sequences, the lone Esc, dropped sequences, typed characters
// in and out of code page 437, and the terminal's answer to the cursor style query.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/key_printer.h"

namespace {

using namespace std::string_view_literals;

// The two kinds share their numbers, so the wrapper is part of the expectation: Ctrl-2 is X(0x03)
// while Ctrl-C is C(0x03).
constexpr KeyEvent X(std::uint8_t code) { return ExtendedKey(code); }
// The code is a code page 437 byte, not a code point: e acute is U+00E9 but is expected as
// C(0x82).
constexpr KeyEvent C(std::uint8_t code) { return CharacterKey(code); }

// Empties the decoder's key queue in order. It takes the decoder by reference because each Next()
// removes the key it returns, so a second Drain without a new Feed finds nothing.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
    std::vector<KeyEvent> keys;
    // The condition tests whether the optional holds a key, not the key's value, so a key with
    // code 0 would not end the loop early.
    while (std::optional<KeyEvent> key = decoder.Next()) {
        keys.push_back(*key);
    }
    return keys;
}

// A row is one complete sequence that gives exactly one key and rings no bell. Both table tests
// below rely on this: bytes that stay ambiguous until the escape delay, such as a lone ESC or ESC
// O, belong in a Script instead.
struct KeyCase {
    // Only a label for failures; the decoder is not told it. Rows with equal bytes must therefore
    // agree on the key, as "rxvt F1" and "putty F1" do.
    std::string_view terminal;
    // The rows use the sv suffix because it keeps the literal's length. The Ctrl-2 row is a single
    // NUL byte, and a plain literal converted to a string_view would come out empty.
    std::string_view bytes;
    KeyEvent key;
};

// ESC is written \033: a hex escape would swallow a following letter A-F.
constexpr KeyCase kKeys[] = {
    {"xterm F1", "\033OP"sv, X(0x3B)},
    {"xterm F4", "\033OS"sv, X(0x3E)},
    {"xterm F5", "\033[15~"sv, X(0x3F)},
    {"kitty F5, repeated", "\033[15;1:2~"sv, X(0x3F)},
    {"xterm F6", "\033[17~"sv, X(0x40)},
    {"xterm F10", "\033[21~"sv, X(0x44)},
    {"xterm F11", "\033[23~"sv, X(0x85)},
    {"xterm F12", "\033[24~"sv, X(0x86)},
    {"xterm Shift-F1", "\033[1;2P"sv, X(0x54)},
    {"xterm Shift-F10", "\033[21;2~"sv, X(0x5D)},
    {"xterm Ctrl-F2", "\033[1;5Q"sv, X(0x5F)},
    {"xterm Ctrl-F9", "\033[20;5~"sv, X(0x66)},
    {"xterm Alt-F3", "\033[1;3R"sv, X(0x6A)},
    {"xterm Alt-F5", "\033[15;3~"sv, X(0x6C)},
    {"xterm Shift-F11", "\033[23;2~"sv, X(0x87)},
    {"xterm Shift-F12", "\033[24;2~"sv, X(0x88)},
    {"xterm Ctrl-F11", "\033[23;5~"sv, X(0x89)},
    {"xterm Ctrl-F12", "\033[24;5~"sv, X(0x8A)},
    {"xterm Alt-F11", "\033[23;3~"sv, X(0x8B)},
    {"xterm Alt-F12", "\033[24;3~"sv, X(0x8C)},
    {"xterm Ctrl-Shift-F1: Ctrl wins", "\033[1;6P"sv, X(0x5E)},
    {"xterm Ctrl-Alt-F1: Alt wins", "\033[1;7P"sv, X(0x68)},
    {"xterm Alt-Shift-F4: Alt wins", "\033[1;4S"sv, X(0x6B)},
    {"xterm Meta-F1 as Alt", "\033[1;9P"sv, X(0x68)},
    {"xterm Up", "\033[A"sv, X(0x48)},
    {"xterm Down", "\033[B"sv, X(0x50)},
    {"xterm Right", "\033[C"sv, X(0x4D)},
    {"xterm Left", "\033[D"sv, X(0x4B)},
    {"putty Ctrl-Up", "\033OA"sv, X(0x8D)},
    {"putty Ctrl-Down", "\033OB"sv, X(0x91)},
    {"putty Ctrl-Right", "\033OC"sv, X(0x74)},
    {"putty Ctrl-Left", "\033OD"sv, X(0x73)},
    {"putty Alt-Ctrl-Left: Alt wins", "\033\033OD"sv, X(0x9B)},
    {"xterm Shift-Up is Up", "\033[1;2A"sv, X(0x48)},
    {"xterm Ctrl-Left", "\033[1;5D"sv, X(0x73)},
    {"kitty Ctrl-Left, event type press", "\033[1;5:1D"sv, X(0x73)},
    {"xterm Ctrl-Right", "\033[1;5C"sv, X(0x74)},
    {"xterm Ctrl-Up", "\033[1;5A"sv, X(0x8D)},
    {"xterm Ctrl-Down", "\033[1;5B"sv, X(0x91)},
    {"xterm Alt-Right", "\033[1;3C"sv, X(0x9D)},
    {"xterm Alt-Down", "\033[1;3B"sv, X(0xA0)},
    {"xterm Home", "\033[H"sv, X(0x47)},
    {"xterm End", "\033[F"sv, X(0x4F)},
    {"xterm Home, application mode", "\033OH"sv, X(0x47)},
    {"xterm End, application mode", "\033OF"sv, X(0x4F)},
    {"xterm Ctrl-Home", "\033[1;5H"sv, X(0x77)},
    {"xterm Ctrl-End", "\033[1;5F"sv, X(0x75)},
    {"xterm Shift-End is End", "\033[1;2F"sv, X(0x4F)},
    {"xterm Alt-Home", "\033[1;3H"sv, X(0x97)},
    {"xterm Ins", "\033[2~"sv, X(0x52)},
    {"xterm Del", "\033[3~"sv, X(0x53)},
    {"xterm PgUp", "\033[5~"sv, X(0x49)},
    {"xterm PgDn", "\033[6~"sv, X(0x51)},
    {"xterm Ctrl-PgUp", "\033[5;5~"sv, X(0x84)},
    {"xterm Ctrl-PgDn", "\033[6;5~"sv, X(0x76)},
    {"xterm Shift-Del is Del", "\033[3;2~"sv, X(0x53)},
    {"xterm Ctrl-Ins", "\033[2;5~"sv, X(0x92)},
    {"xterm Alt-PgDn", "\033[6;3~"sv, X(0xA1)},
    {"xterm Shift-Tab", "\033[Z"sv, X(0x0F)},
    {"older VTE Shift-F1", "\033O2P"sv, X(0x54)},
    {"older VTE Ctrl-Left", "\033O5D"sv, X(0x73)},
    {"older VTE Shift-Up is Up", "\033O2A"sv, X(0x48)},
    {"tmux Home", "\033[1~"sv, X(0x47)},
    {"tmux End", "\033[4~"sv, X(0x4F)},
    {"keypad Enter, application mode", "\033OM"sv, C(0x0D)},
    {"kitty keypad Enter", "\033[57414u"sv, C(0x0D)},
    {"keypad 0, application mode", "\033Op"sv, C('0')},
    {"kitty keypad 0", "\033[57399u"sv, C('0')},
    {"keypad 9, application mode", "\033Oy"sv, C('9')},
    {"kitty keypad 9", "\033[57408u"sv, C('9')},
    {"keypad +, application mode", "\033Ok"sv, C('+')},
    {"kitty keypad +", "\033[57413u"sv, C('+')},
    {"kitty keypad Left with Ctrl", "\033[57417;5u"sv, X(0x73)},
    {"kitty keypad Del", "\033[57426u"sv, X(0x53)},
    {"linux F1", "\033[[A"sv, X(0x3B)},
    {"linux F5", "\033[[E"sv, X(0x3F)},
    {"linux Shift-F3", "\033[25~"sv, X(0x56)},
    {"linux Shift-F10", "\033[34~"sv, X(0x5D)},
    {"linux Shift-Tab", "\033\t"sv, X(0x0F)},
    {"rxvt F1", "\033[11~"sv, X(0x3B)},
    {"rxvt F4", "\033[14~"sv, X(0x3E)},
    {"rxvt Shift-F4", "\033[26~"sv, X(0x57)},
    {"rxvt Ctrl-F1", "\033[11^"sv, X(0x5E)},
    {"rxvt Ctrl-F10", "\033[21^"sv, X(0x67)},
    {"rxvt Ctrl-Shift-F5: Ctrl wins", "\033[28^"sv, X(0x62)},
    {"rxvt Shift-F11", "\033[23$"sv, X(0x87)},
    {"rxvt Ctrl-F12", "\033[24^"sv, X(0x8A)},
    {"rxvt Home", "\033[7~"sv, X(0x47)},
    {"rxvt End", "\033[8~"sv, X(0x4F)},
    {"rxvt Shift-Home is Home", "\033[7$"sv, X(0x47)},
    {"rxvt Ctrl-Home", "\033[7^"sv, X(0x77)},
    {"rxvt Ctrl-End", "\033[8^"sv, X(0x75)},
    {"rxvt Ctrl-PgUp", "\033[5^"sv, X(0x84)},
    {"rxvt Ctrl-PgDn", "\033[6^"sv, X(0x76)},
    {"rxvt Ctrl-Shift-Ins", "\033[2@"sv, X(0x92)},
    {"rxvt Shift-Del is Del", "\033[3$"sv, X(0x53)},
    {"rxvt Shift-Up is Up", "\033[a"sv, X(0x48)},
    {"rxvt Shift-Left is Left", "\033[d"sv, X(0x4B)},
    {"rxvt Ctrl-Up", "\033Oa"sv, X(0x8D)},
    {"rxvt Ctrl-Left", "\033Od"sv, X(0x73)},
    {"rxvt Ctrl-Right", "\033Oc"sv, X(0x74)},
    {"rxvt Alt-Up", "\033\033[A"sv, X(0x98)},
    {"rxvt Alt-F1", "\033\033[11~"sv, X(0x68)},
    {"rxvt Alt-F12", "\033\033[24~"sv, X(0x8C)},
    {"rxvt Alt-PgUp", "\033\033[5~"sv, X(0x99)},
    {"rxvt Alt-Del", "\033\033[3~"sv, X(0xA3)},
    {"rxvt Alt-Ctrl-Left: Alt wins", "\033\033Od"sv, X(0x9B)},
    {"putty F1", "\033[11~"sv, X(0x3B)},
    {"putty Alt-Left", "\033\033[D"sv, X(0x9B)},
    {"putty Alt-Shift-Tab: Alt wins", "\033\033[Z"sv, X(0xA5)},
    {"Alt-a", "\033a"sv, X(0x1E)},
    {"kitty Alt-a", "\033[97;3u"sv, X(0x1E)},
    {"modifyOtherKeys Alt-a", "\033[27;3;97~"sv, X(0x1E)},
    {"modifyOtherKeys Ctrl-Alt-a: Alt wins", "\033[27;7;97~"sv, X(0x1E)},
    {"kitty Meta-a as Alt", "\033[97;33u"sv, X(0x1E)},
    {"Alt-Shift-Z", "\033Z"sv, X(0x2C)},
    {"kitty Alt-Shift-Z", "\033[122;4u"sv, X(0x2C)},
    {"Alt-1", "\0331"sv, X(0x78)},
    {"kitty Alt-1", "\033[49;3u"sv, X(0x78)},
    {"Alt-0", "\0330"sv, X(0x81)},
    {"Alt-minus", "\033-"sv, X(0x82)},
    {"Alt-equals", "\033="sv, X(0x83)},
    {"kitty Esc", "\033[27u"sv, C(0x1B)},
    {"modifyOtherKeys Shift-Esc", "\033[27;2;27~"sv, C(0x1B)},
    {"Backspace as DEL", "\x7f"sv, C(0x08)},
    {"kitty Backspace", "\033[127u"sv, C(0x08)},
    {"Backspace as BS", "\b"sv, C(0x08)},
    {"modifyOtherKeys Ctrl-Backspace", "\033[27;5;127~"sv, C(0x08)},
    {"Ctrl-2", "\0"sv, X(0x03)},
    {"modifyOtherKeys Ctrl-2", "\033[27;5;50~"sv, X(0x03)},
    {"kitty Ctrl-Space", "\033[32;5u"sv, X(0x03)},
    {"Ctrl-C", "\x03"sv, C(0x03)},
    {"kitty Ctrl-C", "\033[99;5u"sv, C(0x03)},
    {"modifyOtherKeys Ctrl-C", "\033[27;5;99~"sv, C(0x03)},
    {"kitty Ctrl-Shift-C: Ctrl wins", "\033[99;6u"sv, C(0x03)},
    {"Ctrl-U", "\x15"sv, C(0x15)},
    {"kitty Ctrl-U", "\033[117;5u"sv, C(0x15)},
    {"modifyOtherKeys Ctrl-K", "\033[27;5;107~"sv, C(0x0B)},
    {"kitty Ctrl-E, repeated", "\033[101;5:2u"sv, C(0x05)},
    {"Enter", "\r"sv, C(0x0D)},
    {"kitty Enter", "\033[13u"sv, C(0x0D)},
    {"modifyOtherKeys Ctrl-Enter is Enter", "\033[27;5;13~"sv, C(0x0D)},
    {"Tab", "\t"sv, C(0x09)},
    {"kitty Tab", "\033[9u"sv, C(0x09)},
    {"kitty Shift-Tab", "\033[9;2u"sv, X(0x0F)},
    {"modifyOtherKeys Ctrl-Tab", "\033[27;5;9~"sv, X(0x94)},
    {"Ctrl-\\", "\x1c"sv, C(0x1C)},
    {"kitty Ctrl-\\", "\033[92;5u"sv, C(0x1C)},
    {"modifyOtherKeys Ctrl-]", "\033[27;5;93~"sv, C(0x1D)},
    {"tilde", "~"sv, C('~')},
    {"kitty a", "\033[97u"sv, C('a')},
    {"kitty Shift-a is A", "\033[97;2u"sv, C('A')},
    {"kitty a with Caps Lock is A", "\033[97;65u"sv, C('A')},
    {"kitty Shift-1 with its shifted key", "\033[49:33;2u"sv, C('!')},
    {"e acute", "é"sv, C(0x82)},
    {"kitty e acute", "\033[233u"sv, C(0x82)},
    {"modifyOtherKeys Shift-e acute", "\033[27;2;201~"sv, C(0x90)},
    {"u diaeresis", "ü"sv, C(0x81)},
    {"sharp s", "ß"sv, C(0xE1)},
    {"light shade", "░"sv, C(0xB0)},
    {"no-break space", "\xC2\xA0"sv, C(0xFF)},
    {"xterm 8-bit Alt-a is a acute", "á"sv, C(0xA0)},
    {"smiley is Ctrl-A", "☺"sv, C(0x01)},
    {"house is 7Fh", "⌂"sv, C(0x7F)},
};

// Feeds each row whole to a fresh decoder and never calls Timeout, so the key must come out at the
// last byte, without waiting for the escape delay.
TEST(KeyDecoder, TerminalSequencesGiveTheirPcKeys) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.terminal);
        KeyDecoder decoder;
        decoder.Feed(c.bytes);
        // Comparing with a one-element vector catches a lost key as well as extra ones, such as
        // the tail of a sequence typed as characters.
        EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{c.key});
        // Bytes still held here would be joined to whatever the user types next.
        EXPECT_FALSE(decoder.Pending());
        EXPECT_EQ(decoder.TakeBells(), 0);
    }
}

// Each proper prefix of a row must be held rather than decided. A new row fails here if its first
// bytes already make a key, even when the whole row decodes correctly.
TEST(KeyDecoder, SequenceTornAnywhereWaitsThenGivesTheSameKey) {
    for (const KeyCase& c : kKeys) {
        // The cut leaves at least one byte on each side: ESC [ A is cut after 1 and after 2 bytes,
        // and a one-byte row such as Enter is skipped. The accented letters and graphic glyphs are
        // cut inside their UTF-8 form.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.terminal) + " cut at " + std::to_string(cut));
            KeyDecoder decoder;
            decoder.Feed(c.bytes.substr(0, cut));
            // This has to be asked before the second Feed; once both pieces are in, the final
            // drain cannot tell whether the key came out too early.
            EXPECT_FALSE(decoder.HasKey());
            EXPECT_TRUE(decoder.Pending());
            decoder.Feed(c.bytes.substr(cut));
            EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{c.key});
            EXPECT_FALSE(decoder.Pending());
        }
    }
}

TEST(KeyDecoder, AltLetterFollowsTheKeyRows) {
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
    // Listed by letter from a to z, while the codes run along the keyboard: q to p are 10h-19h, a
    // to l are 1Eh-26h and z to m are 2Ch-32h. So a, the first entry, is 1Eh and b, in the bottom
    // row, is 30h.
    constexpr std::uint8_t kCodes[] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    };
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        // Upper and lower case must give the same code, as Shift makes no difference under Alt.
        // The sum is computed as int, hence the cast: 'c' - 'a' + 'A' is 'C'.
        for (char letter : {kLetters[i], static_cast<char>(kLetters[i] - 'a' + 'A')}) {
            SCOPED_TRACE(letter);
            KeyDecoder decoder;
            decoder.Feed(std::string("\033") + letter);
            // ESC P waits too, since it may open the answer to the cursor style query. For the
            // other letters the key is already queued, and the delay must not add a second one.
            decoder.Timeout();  // ESC O may begin a sequence: it waits
            EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{X(kCodes[i])});
        }
    }
    // Zero comes last, as on the keyboard, so that the index gives the code: '1' at 0 is 78h and
    // '0' at 9 is 81h.
    constexpr std::string_view kDigits = "1234567890";
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        SCOPED_TRACE(kDigits[i]);
        KeyDecoder decoder;
        decoder.Feed(std::string("\033") + kDigits[i]);
        // No Timeout is needed, unlike for the letters: ESC and a digit is decided as soon as the
        // digit arrives.
        EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{X(static_cast<std::uint8_t>(0x78 + i))});
    }
}

// A script of reads; an empty piece is the escape delay passing with nothing read (Timeout).
struct Script {
    std::string_view what;
    // The order and the empty pieces carry the meaning: {"\033", "x"} is Alt-x, while {"\033", "",
    // "x"} is Esc and then x. The pieces are mostly plain literals, which end at the first NUL, so
    // a NUL byte would need the sv suffix.
    std::vector<std::string_view> pieces;
    // Play collects these only after the last piece, so a script checks which keys come out and in
    // what order, not after which piece.
    std::vector<KeyEvent> keys;
    // The default is an assertion too: a script that leaves it out demands that the bytes are
    // dropped silently.
    int bells = 0;
    std::optional<int> cursorStyle = std::nullopt;  // named by the terminal's answer
};

// Runs a script through one decoder and then checks everything the decoder can report. What Utf8()
// returns as the default argument lasts until the calling expression ends, so it outlives the
// decoder, which is gone when Play returns.
void Play(const Script& script, const TerminalCharset& charset = TerminalCharset::Utf8(),
          KeyFamily family = KeyFamily::Common) {
    SCOPED_TRACE(script.what);
    KeyDecoder decoder(charset, family);
    for (std::string_view piece : script.pieces) {
        if (piece.empty()) {
            // The delay has different effects by what is held: a lone ESC becomes the Esc key, a
            // torn CSI sequence is dropped, and a cursor style answer that has begun goes on
            // waiting for its rest.
            decoder.Timeout();
        } else {
            decoder.Feed(piece);
        }
    }
    EXPECT_EQ(Drain(decoder), script.keys);
    EXPECT_EQ(decoder.TakeBells(), script.bells);
    EXPECT_EQ(decoder.TakeCursorStyle(), script.cursorStyle);
    EXPECT_EQ(decoder.TakeCursorStyle(), std::nullopt);  // taken once
    // A script has to end with nothing undecided. One whose last byte is an ESC that could still
    // begin a sequence needs a closing empty piece, or it fails here.
    EXPECT_FALSE(decoder.Pending());
}

// st in its default keypad mode, with TERM naming st: every key it sends, whole and torn. Most of
// its forms mean no other key anywhere and are read so whatever TERM says (st over ssh often runs
// with TERM=xterm); elsewhere is what the same bytes give then.
TEST(KeyDecoder, StKeysGiveTheirPcKeys) {
    struct StKey {
        std::string_view key;
        std::string_view bytes;
        KeyEvent pcKey;
        // False for the three rows whose bytes are another key or a mouse report elsewhere. What
        // they give there is checked in TermSettlesTheSequencesTerminalsDisagreeOn, so a new false
        // row needs a pair in that test.
        bool sameElsewhere;
    };
    constexpr StKey kStKeys[] = {
        {"Del", "\033[P"sv, X(0x53), false},
        {"Shift-Del", "\033[2K"sv, X(0x53), true},
        {"Ctrl-Del", "\033[M"sv, X(0x93), false},
        {"Alt-Del, ESC first", "\033\033[P"sv, X(0xA3), false},
        {"Ins", "\033[4h"sv, X(0x52), true},
        {"Shift-Ins", "\033[4l"sv, X(0x52), true},
        {"Ctrl-Ins", "\033[L"sv, X(0x92), true},
        {"Home", "\033[H"sv, X(0x47), true},
        {"Shift-Home", "\033[2J"sv, X(0x47), true},
        {"End", "\033[4~"sv, X(0x4F), true},
        {"Shift-End", "\033[K"sv, X(0x4F), true},
        {"Ctrl-End", "\033[J"sv, X(0x75), true},
        {"Alt-Ctrl-End, ESC first", "\033\033[J"sv, X(0x9F), true},
        {"PgUp", "\033[5~"sv, X(0x49), true},
        {"Shift-PgUp", "\033[5;2~"sv, X(0x49), true},
        {"Ctrl-PgUp", "\033[5;5~"sv, X(0x84), true},
        {"Ctrl-PgDn", "\033[6;5~"sv, X(0x76), true},
        {"Ctrl-Left", "\033[1;5D"sv, X(0x73), true},
        {"F1", "\033OP"sv, X(0x3B), true},
        {"Shift-F1", "\033[1;2P"sv, X(0x54), true},
        {"Ctrl-F1", "\033[1;5P"sv, X(0x5E), true},
        {"Alt-F1", "\033[1;3P"sv, X(0x68), true},
        {"F5", "\033[15~"sv, X(0x3F), true},
        {"Ctrl-F12", "\033[24;5~"sv, X(0x8A), true},
        {"Shift-Tab", "\033[Z"sv, X(0x0F), true},
    };
    for (const StKey& k : kStKeys) {
        SCOPED_TRACE(k.key);
        KeyDecoder st(TerminalCharset::Utf8(), KeyFamily::St);
        st.Feed(k.bytes);
        EXPECT_EQ(Drain(st), std::vector<KeyEvent>{k.pcKey});
        EXPECT_FALSE(st.Pending());
        // Only the final result is checked for st's torn sequences, not that the first piece is
        // held. No Timeout passes between the pieces, as it would drop the first.
        for (std::size_t cut = 1; cut < k.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            KeyDecoder torn(TerminalCharset::Utf8(), KeyFamily::St);
            torn.Feed(k.bytes.substr(0, cut));
            torn.Feed(k.bytes.substr(cut));
            EXPECT_EQ(Drain(torn), std::vector<KeyEvent>{k.pcKey});
        }
        // The default-constructed decoder stands for any other TERM. A true row must give the same
        // key there, so st keeps working when TERM does not name it.
        if (k.sameElsewhere) {
            KeyDecoder common;
            common.Feed(k.bytes);
            EXPECT_EQ(Drain(common), std::vector<KeyEvent>{k.pcKey});
        }
    }
}

// Where terminals send the same bytes for different keys, TERM says whose they are.
TEST(KeyDecoder, TermSettlesTheSequencesTerminalsDisagreeOn) {
    // Both scripts of a pair carry the same bytes; only the family given to the decoder differs.
    struct Case {
        Script elsewhere;
        Script st;
    };
    // In the CSI M pair the common family takes the three bytes after M, a space and two
    // exclamation marks, as the body of the mouse report, so only x is typed. For st the sequence
    // ends at M, and those three bytes are typed as characters after Ctrl-Del.
    const Case kCases[] = {
        {{"CSI P: F1 in kitty's forms", {"\033[P"}, {X(0x3B)}},
         {"CSI P: Del in st", {"\033[P"}, {X(0x53)}}},
        {{"CSI M: an old mouse report", {"\033[M !!x"}, {C('x')}},
         {"CSI M: Ctrl-Del in st", {"\033[M !!x"}, {X(0x93), C(' '), C('!'), C('!'), C('x')}}},
        {{"ESC CSI P: Alt-F1", {"\033\033[P"}, {X(0x68)}},
         {"ESC CSI P: Alt-Del in st", {"\033\033[P"}, {X(0xA3)}}},
    };
    for (const Case& c : kCases) {
        Play(c.elsewhere, TerminalCharset::Utf8(), KeyFamily::Common);
        Play(c.st, TerminalCharset::Utf8(), KeyFamily::St);
    }
}

// Two ESCs are held together, because ESC ESC [ A is Alt-Up in some terminals. The third byte
// decides: with x the first ESC becomes the Esc key and the second makes Alt-x. In the torn case
// the delay drops ESC [ 1 ; and so 5D is typed as two characters, where without the delay the
// whole would be Ctrl-Left.
TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    const Script kScripts[] = {
        {"Esc alone, then the delay", {"\033", ""}, {C(0x1B)}},
        {"Esc, the delay, a letter", {"\033", "", "x"}, {C(0x1B), C('x')}},
        {"Esc and a letter in one read are Alt", {"\033x"}, {X(0x2D)}},
        {"Esc and a letter within the delay are Alt", {"\033", "x"}, {X(0x2D)}},
        {"two Escs", {"\033\033", ""}, {C(0x1B), C(0x1B)}},
        {"Esc before Alt-x", {"\033\033x"}, {C(0x1B), X(0x2D)}},
        {"ESC O alone is Alt-O", {"\033O", ""}, {X(0x18)}},
        {"a torn sequence is dropped at the delay", {"\033[1;", "", "5D"}, {C('5'), C('D')}},
    };
    for (const Script& script : kScripts) {
        Play(script);
    }
}

// Most scripts end in x to show where the decoder resumes: dropping too little would type the
// sequence's tail, dropping too much would lose the x. No bell is expected, as the bell is for
// typed characters that cannot be shown in the code page, not for unknown keys.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    // The number 55555555555555555555 is above the largest 64-bit value, about 1.8e19, so the
    // parser must not let it wrap round to some valid key code. In the torn case the second ESC
    // abandons ESC [ 1 ; and begins a sequence of its own, which is why Up still arrives.
    const Script kScripts[] = {
        {"paste markers", {"a\033[200~b\033[201~c"}, {C('a'), C('b'), C('c')}},
        {"SGR mouse report", {"\033[<0;10;5Mx"}, {C('x')}},
        {"old mouse report", {"\033[M !!x"}, {C('x')}},
        {"focus reports", {"\033[I\033[Ox"}, {C('x')}},
        {"keypad 5", {"\033[E\033OE\033[Gx"}, {C('x')}},
        {"unknown number", {"\033[99~x"}, {C('x')}},
        {"three parameters", {"\033[1;5;13~x"}, {C('x')}},
        {"kitty key release", {"\033[99;5:3u\033[1;5:3Dx"}, {C('x')}},
        {"kitty modifier key alone, F13", {"\033[57441;2u\033[57376ux"}, {C('x')}},
        {"kitty Alt-Enter, Alt-Esc", {"\033[13;3u\033[27;3ux"}, {C('x')}},
        {"modifyOtherKeys Ctrl with a key of no code", {"\033[27;5;44~x"}, {C('x')}},
        {"modifyOtherKeys with a sub-parameter", {"\033[27;5:1;99~x"}, {C('x')}},
        {"CSI u without a key", {"\033[ux"}, {C('x')}},
        {"a number beyond any key code", {"\033[55555555555555555555;5ux"}, {C('x')}},
        {"private parameters", {"\033[?1;2cx"}, {C('x')}},
        {"intermediate byte", {"\033[1 qx"}, {C('x')}},
        {"linux console, unknown", {"\033[[Zx"}, {C('x')}},
        {"unknown SS3", {"\033Ozx"}, {C('x')}},
        {"number on a cursor key", {"\033[5Ax"}, {C('x')}},
        {"a stray byte ends a torn sequence", {"\033[1;\033[A"}, {X(0x48)}},
        {"Alt with punctuation", {"\033!x"}, {C('x')}},
        {"Alt-Enter", {"\033\rx"}, {C('x')}},
        {"Alt-Backspace", {"\033\177x"}, {C('x')}},
        {"Alt with a letter beyond ASCII", {"\033éx"}, {C('x')}},
        {"Alt with keypad Enter", {"\033\033OMx"}, {C('x')}},
    };
    for (const Script& script : kScripts) {
        Play(script);
    }
}

// Pending() turning false does not mean the decoder is back to plain typing here. It keeps no
// bytes, but still knows that it is inside a sequence and skips up to the final byte.
TEST(KeyDecoder, OverlongSequenceIsDroppedToItsEnd) {
    KeyDecoder decoder;
    decoder.Feed("\033[");
    // With the opening ESC [ this makes 1002 bytes of parameters without a final byte.
    for (int i = 0; i < 100; ++i) {
        decoder.Feed("1;1;1;1;1;");
    }
    EXPECT_FALSE(decoder.Pending());  // no key is that long: nothing is held for it
    // The ~ ends the skipped sequence and must vanish with it. Had the decoder forgotten the
    // sequence when it stopped holding bytes, ~ would be drained before x.
    decoder.Feed("~x");
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{C('x')});
}

// A bell stands for one refused character or one broken piece, not always for one byte. The euro
// sign's three bytes ring once, and so does E2 98 cut short, since those two bytes could begin a
// character. In C0 AF, ED A0 80 and F4 90 80 80 no such beginning exists, so each byte rings: 2, 3
// and 4. The ASCII byte that cuts a character short is still typed.
TEST(KeyDecoder, TypedUtf8OutsideTheCodePageRingsTheBell) {
    const Script kScripts[] = {
        {"CJK character", {"中x"}, {C('x')}, 1},
        {"euro sign", {"€"}, {}, 1},
        {"emoji", {"😀"}, {}, 1},
        {"character torn across reads", {"\xE2\x98", "\xBA"}, {C(0x01)}},
        {"stray continuation byte", {"\x80x"}, {C('x')}, 1},
        {"lead byte before ASCII", {"\xC3x"}, {C('x')}, 1},
        {"three-byte form cut short", {"\xE2\x98x"}, {C('x')}, 1},
        {"overlong slash", {"\xC0\xAF"}, {}, 2},
        {"surrogate", {"\xED\xA0\x80"}, {}, 3},
        {"beyond U+10FFFF", {"\xF4\x90\x80\x80"}, {}, 4},
        {"FFh", {"\xFFx"}, {C('x')}, 1},
        {"kitty euro sign", {"\033[8364ux"}, {C('x')}, 1},
        {"cut short at the delay", {"\xE2\x98", ""}, {}, 1},
    };
    for (const Script& script : kScripts) {
        Play(script);
    }
}

TEST(KeyDecoder, InAsciiBytesFromEightyHexAreRefused) {
    // Without UTF-8 the bytes C3 A9 are not joined into one character, so they ring twice. Escape
    // sequences are pure ASCII and still give their keys.
    Play({"e acute as UTF-8", {"\xC3\xA9\033[Aa"}, {X(0x48), C('a')}, 2}, TerminalCharset::Ascii());
    Play({"Latin-1 e acute", {"\xE9"}, {}, 1}, TerminalCharset::Ascii());
    // The sequence itself is ASCII, but it names code point 201, E acute. Code page 437 has that
    // letter at 90h, yet the character set still refuses it: one bell for the character, none for
    // the sequence's bytes.
    Play({"kitty E acute", {"\033[201ux"}, {C('x')}, 1}, TerminalCharset::Ascii());
    Play({"modifyOtherKeys e acute", {"\033[27;2;233~x"}, {C('x')}, 1}, TerminalCharset::Ascii());
}

TEST(KeyDecoder, SingleByteCodesetTypesThroughItsTable) {
    // Indexed by the byte the terminal sends, with the code page 437 byte as the value. The braces
    // zero the table and a zero entry means no character, so A4h rings the bell below.
    TerminalCharset::Table typed{};
    typed[0xE9] = 0x82;  // e acute, as in Latin-1
    TerminalCharset latin1 = TerminalCharset::SingleByte({}, typed);
    // A code point in CSI u is subject to the codeset as well: 233 is typed because its byte 82h
    // is in the table, while 201, whose byte would be 90h, is refused with a bell. Alt with a
    // refused letter makes no sound, as it is an unknown key and not a typed character.
    const Script kScripts[] = {
        {"e acute", {"\xE9x"}, {C(0x82), C('x')}},
        {"a character the code page lacks", {"\xA4x"}, {C('x')}, 1},
        {"Alt with e acute goes silently", {"\033\xE9x"}, {C('x')}},
        {"UTF-8 is two refused bytes here", {"\xC3\xA9"}, {}, 2},
        {"kitty names the character by code point", {"\033[233u"}, {C(0x82)}},
        {"kitty names one the codeset lacks", {"\033[201ux"}, {C('x')}, 1},
    };
    for (const Script& script : kScripts) {
        Play(script, latin1);
    }
}

// Each stray continuation byte rings on its own, and reading the count resets it, so a caller that
// polls does not sound the same bell again.
TEST(KeyDecoder, BellsAreTakenOnce) {
    KeyDecoder decoder;
    decoder.Feed("\x80\x80");
    EXPECT_EQ(decoder.TakeBells(), 2);
    EXPECT_EQ(decoder.TakeBells(), 0);
}

TEST(KeyDecoder, ClearDropsHeldBytesAndKeys) {
    KeyDecoder decoder;
    // Leaves both kinds of state behind: a and b queued as keys, and ESC [ 1 ; held as an
    // unfinished sequence.
    decoder.Feed("ab\033[1;");
    decoder.Clear();
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_FALSE(decoder.Pending());
    // If the held bytes had survived Clear, this would complete ESC [ 1 ; 5 D and give Ctrl-Left
    // (73h) instead of two characters.
    decoder.Feed("5D");
    // The extra parentheses are required: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{C('5'), C('D')}));
}

TEST(KeyDecoder, BreakQueuesBehindKeysTypedBeforeIt) {
    KeyDecoder decoder;
    decoder.Feed("a");
    // Push puts the key in the same queue that Feed fills. The a is already decoded at this point,
    // so Break comes after it and before b.
    decoder.Push(BreakKey());
    decoder.Feed("b");
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{C('a'), BreakKey(), C('b')}));
}

// The answer to the cursor style query, among keys or alone, whole or with the escape delay passing
// inside it, names the style and types nothing.
TEST(KeyDecoder, CursorStyleAnswerIsTakenAndNeverAKey) {
    // How much of a failed answer is typed depends on how far it got. ESC P 1 x contradicts the
    // form early, so it becomes Alt-P, 1 and x. Once $r has been read the bytes can only be an
    // answer, and a key or an overlong number drops them all. After the closing ESC the delay
    // drops the answer too, and that ESC becomes neither the Esc key nor Alt with the next letter.
    const Script kAnswers[] = {
        {"steady block", {"\033P1$r2 q\033\\"}, {}, 0, 2},
        {"blinking block", {"\033P1$r1 q\033\\"}, {}, 0, 1},
        {"steady underline, keys after it in the same read",
         {"\033P1$r4 q\033\\ab\033[A"},
         {C('a'), C('b'), X(0x48)},
         0,
         4},
        {"keys before it in the same read", {"x\033[D\033P1$r2 q\033\\"}, {C('x'), X(0x4B)}, 0, 2},
        {"the escape delay passing inside it",
         {"\033P1$r", "", "2 q", "", "\033\\y"},
         {C('y')},
         0,
         2},
        {"an answer of no style", {"\033P0$r\033\\x"}, {C('x')}},
        {"an answer of another setting", {"\033P1$r0;1m\033\\x"}, {C('x')}},
        {"cut off by a key", {"\033P1$r2\033[Ax"}, {X(0x48), C('x')}},
        {"ST cut off at the delay", {"\033P1$r2 q\033", "", "x"}, {C('x')}},
        {"one that never ends gives way to keys",
         {"\033P1$r", "22222222222222222222222222222222xy"},
         {C('x'), C('y')}},
        {"Alt-P alone", {"\033P", ""}, {X(0x19)}},
        {"Alt-P, then a letter", {"\033Px"}, {X(0x19), C('x')}},
        {"Alt-P, then a digit", {"\033P1x"}, {X(0x19), C('1'), C('x')}},
    };
    for (const Script& answer : kAnswers) {
        Play(answer);
    }
}

// The answer torn at every byte, each piece read apart, still names the style and types nothing.
TEST(KeyDecoder, CursorStyleAnswerTornAtEveryByte) {
    constexpr std::string_view kAnswer = "\033P1$r2 q\033\\";
    // Starting at 1 and stopping short of the size keeps both pieces non-empty, since Play would
    // take an empty piece for the escape delay.
    for (std::size_t cut = 1; cut < kAnswer.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The a in a read of its own shows that the decoder has left the answer and is typing
        // again.
        Play({"torn", {kAnswer.substr(0, cut), kAnswer.substr(cut), "a"}, {C('a')}, 0, 2});
    }
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < kAnswer.size(); ++i) {
        // The views point into the string literal, which lasts for the whole program, so they stay
        // valid when the vector is copied into the Script.
        bytes.push_back(kAnswer.substr(i, 1));
    }
    bytes.push_back("a");
    Play({"a byte at a time", bytes, {C('a')}, 0, 2});
}

}  // namespace
