// The key strings of the terminfo entries of the common terminals, each decoded to its PC key,
// alone and after ESC (Alt). The entries come from ncurses-base and ncurses-term.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "support/key_printer.h"

namespace {

constexpr KeyEvent X(std::uint8_t code) { return ExtendedKey(code); }

constexpr int kUnchecked = -1;
constexpr int kDropped = 0;

// A key capability, the PC key it must give, and the extended code it must give after ESC (or
// kDropped: Alt with that key has no code).
struct Capability {
    std::string_view name;
    KeyEvent key;
    int withAlt;
};

// clang-format off
// Every entry has these.
constexpr Capability kBasicKeys[] = {
    {"kf1", X(0x3B), 0x68},  {"kf2", X(0x3C), 0x69},   {"kf3", X(0x3D), 0x6A},
    {"kf4", X(0x3E), 0x6B},  {"kf5", X(0x3F), 0x6C},   {"kf6", X(0x40), 0x6D},
    {"kf7", X(0x41), 0x6E},  {"kf8", X(0x42), 0x6F},   {"kf9", X(0x43), 0x70},
    {"kf10", X(0x44), 0x71}, {"kf11", X(0x85), 0x8B},  {"kf12", X(0x86), 0x8C},
    {"kcuu1", X(0x48), 0x98}, {"kcud1", X(0x50), 0xA0}, {"kcub1", X(0x4B), 0x9B},
    {"kcuf1", X(0x4D), 0x9D}, {"khome", X(0x47), 0x97}, {"kend", X(0x4F), 0x9F},
    {"kich1", X(0x52), 0xA2}, {"kdch1", X(0x53), 0xA3}, {"kpp", X(0x49), 0x99},
    {"knp", X(0x51), 0xA1},
    {"kbs", CharacterKey(0x08), kDropped},
};

// Shift-Tab, where the entry has it (st's has not; st sends CSI Z). The Linux console's is
// ESC Tab, so ESC before it is no Alt form there.
constexpr Capability kBackTab[] = {{"kcbt", X(0x0F), kUnchecked}};

// Modified cursor keys, where the entry has them. The suffix is xterm's modifier: none Shift,
// 3 Alt, 4 Alt-Shift, 5 Ctrl, 6 Ctrl-Shift, 7 Ctrl-Alt.
constexpr Capability kModifiedKeys[] = {
    {"kUP", X(0x48), 0x98},   {"kUP3", X(0x98), 0x98},  {"kUP4", X(0x98), 0x98},
    {"kUP5", X(0x8D), 0x98},  {"kUP6", X(0x8D), 0x98},  {"kUP7", X(0x98), 0x98},
    {"kDN", X(0x50), 0xA0},   {"kDN3", X(0xA0), 0xA0},  {"kDN4", X(0xA0), 0xA0},
    {"kDN5", X(0x91), 0xA0},  {"kDN6", X(0x91), 0xA0},  {"kDN7", X(0xA0), 0xA0},
    {"kLFT", X(0x4B), 0x9B},  {"kLFT3", X(0x9B), 0x9B}, {"kLFT4", X(0x9B), 0x9B},
    {"kLFT5", X(0x73), 0x9B}, {"kLFT6", X(0x73), 0x9B}, {"kLFT7", X(0x9B), 0x9B},
    {"kRIT", X(0x4D), 0x9D},  {"kRIT3", X(0x9D), 0x9D}, {"kRIT4", X(0x9D), 0x9D},
    {"kRIT5", X(0x74), 0x9D}, {"kRIT6", X(0x74), 0x9D}, {"kRIT7", X(0x9D), 0x9D},
    {"kHOM", X(0x47), 0x97},  {"kHOM3", X(0x97), 0x97}, {"kHOM4", X(0x97), 0x97},
    {"kHOM5", X(0x77), 0x97}, {"kHOM6", X(0x77), 0x97}, {"kHOM7", X(0x97), 0x97},
    {"kEND", X(0x4F), 0x9F},  {"kEND3", X(0x9F), 0x9F}, {"kEND4", X(0x9F), 0x9F},
    {"kEND5", X(0x75), 0x9F}, {"kEND6", X(0x75), 0x9F}, {"kEND7", X(0x9F), 0x9F},
    {"kIC", X(0x52), 0xA2},   {"kIC3", X(0xA2), 0xA2},  {"kIC4", X(0xA2), 0xA2},
    {"kIC5", X(0x92), 0xA2},  {"kIC6", X(0x92), 0xA2},  {"kIC7", X(0xA2), 0xA2},
    {"kDC", X(0x53), 0xA3},   {"kDC3", X(0xA3), 0xA3},  {"kDC4", X(0xA3), 0xA3},
    {"kDC5", X(0x93), 0xA3},  {"kDC6", X(0x93), 0xA3},  {"kDC7", X(0xA3), 0xA3},
    {"kPRV", X(0x49), 0x99},  {"kPRV3", X(0x99), 0x99}, {"kPRV4", X(0x99), 0x99},
    {"kPRV5", X(0x84), 0x99}, {"kPRV6", X(0x84), 0x99}, {"kPRV7", X(0x99), 0x99},
    {"kNXT", X(0x51), 0xA1},  {"kNXT3", X(0xA1), 0xA1}, {"kNXT4", X(0xA1), 0xA1},
    {"kNXT5", X(0x76), 0xA1}, {"kNXT6", X(0x76), 0xA1}, {"kNXT7", X(0xA1), 0xA1},
    {"kent", CharacterKey(0x0D), kDropped},
};

// xterm numbers function keys on by modifier: kf13 Shift-F1, kf25 Ctrl-F1, kf37 Ctrl-Shift-F1,
// kf49 Alt-F1, kf61 Alt-Shift-F1.
constexpr Capability kXtermFunctionKeys[] = {
    {"kf13", X(0x54), 0x68}, {"kf14", X(0x55), 0x69}, {"kf15", X(0x56), 0x6A},
    {"kf16", X(0x57), 0x6B}, {"kf17", X(0x58), 0x6C}, {"kf18", X(0x59), 0x6D},
    {"kf19", X(0x5A), 0x6E}, {"kf20", X(0x5B), 0x6F}, {"kf21", X(0x5C), 0x70},
    {"kf22", X(0x5D), 0x71}, {"kf23", X(0x87), 0x8B}, {"kf24", X(0x88), 0x8C},
    {"kf25", X(0x5E), 0x68}, {"kf26", X(0x5F), 0x69}, {"kf27", X(0x60), 0x6A},
    {"kf28", X(0x61), 0x6B}, {"kf29", X(0x62), 0x6C}, {"kf30", X(0x63), 0x6D},
    {"kf31", X(0x64), 0x6E}, {"kf32", X(0x65), 0x6F}, {"kf33", X(0x66), 0x70},
    {"kf34", X(0x67), 0x71}, {"kf35", X(0x89), 0x8B}, {"kf36", X(0x8A), 0x8C},
    {"kf37", X(0x5E), 0x68}, {"kf38", X(0x5F), 0x69}, {"kf39", X(0x60), 0x6A},
    {"kf40", X(0x61), 0x6B}, {"kf41", X(0x62), 0x6C}, {"kf42", X(0x63), 0x6D},
    {"kf43", X(0x64), 0x6E}, {"kf44", X(0x65), 0x6F}, {"kf45", X(0x66), 0x70},
    {"kf46", X(0x67), 0x71}, {"kf47", X(0x89), 0x8B}, {"kf48", X(0x8A), 0x8C},
    {"kf49", X(0x68), 0x68}, {"kf50", X(0x69), 0x69}, {"kf51", X(0x6A), 0x6A},
    {"kf52", X(0x6B), 0x6B}, {"kf53", X(0x6C), 0x6C}, {"kf54", X(0x6D), 0x6D},
    {"kf55", X(0x6E), 0x6E}, {"kf56", X(0x6F), 0x6F}, {"kf57", X(0x70), 0x70},
    {"kf58", X(0x71), 0x71}, {"kf59", X(0x8B), 0x8B}, {"kf60", X(0x8C), 0x8C},
    {"kf61", X(0x68), 0x68}, {"kf62", X(0x69), 0x69}, {"kf63", X(0x6A), 0x6A},
};

// rxvt, PuTTY and the Linux console: kf13 to kf20 are Shift-F3 to Shift-F10.
constexpr Capability kRxvtFunctionKeys[] = {
    {"kf13", X(0x56), 0x6A}, {"kf14", X(0x57), 0x6B}, {"kf15", X(0x58), 0x6C},
    {"kf16", X(0x59), 0x6D}, {"kf17", X(0x5A), 0x6E}, {"kf18", X(0x5B), 0x6F},
    {"kf19", X(0x5C), 0x70}, {"kf20", X(0x5D), 0x71},
};

struct Entry {
    const char* name;
    bool xtermNumbering;
    KeyFamily family = KeyFamily::Common;  // how the program reads keys with this TERM
    bool ownPackage = false;  // shipped with the terminal, not in ncurses-term: checked where there
};

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.name; }

// The terminals a sysop may use whose entries ncurses-term ships. ncurses-term 6.4 has foot's base
// entry and kitty's under the name kitty; foot's, kitty's own (xterm-kitty) and WezTerm's entries
// come with those terminals and are checked where they are installed.
constexpr Entry kEntries[] = {
    {"xterm", true},          {"xterm-256color", true},
    {"vte", true},            {"vte-256color", true},
    {"linux", false},         {"rxvt-unicode", false},
    {"rxvt-unicode-256color", false},
    {"screen", true},         {"screen-256color", true},
    {"tmux-256color", true},  {"putty", false},
    {"putty-256color", false}, {"st", true, KeyFamily::St},
    {"st-256color", true, KeyFamily::St},
    {"alacritty", true},      {"foot+base", true},
    {"kitty", true},          {"konsole", true},
    {"mlterm", true},
    {"foot", true, KeyFamily::Common, true},
    {"xterm-kitty", true, KeyFamily::Common, true},
    {"wezterm", true, KeyFamily::Common, true},
};
// clang-format on

// Whether the terminfo database has the entry.
bool Installed(const Entry& entry) {
    return std::system(("infocmp " + std::string(entry.name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A terminfo string as bytes: \E, ^X, \ooo, \0 (80h, as terminfo has it) and the named escapes.
std::string Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '^' && i + 1 < text.size()) {
            char next = text[++i];
            bytes += next == '?' ? '\x7f' : static_cast<char>(next & 0x1F);
        } else if (c == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            if (next >= '0' && next <= '7') {
                int value = 0;
                int digits = 0;
                for (; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7';
                     ++digits, ++i) {
                    value = value * 8 + (text[i] - '0');
                }
                --i;
                bytes += static_cast<char>(value == 0 ? 0x80 : value);
            } else {
                constexpr std::string_view kNamed = "Eenlrtbfs";
                constexpr std::string_view kValues = "\033\033\n\n\r\t\b\f ";
                std::size_t at = kNamed.find(next);
                bytes += at == std::string_view::npos ? next : kValues[at];
            }
        } else {
            bytes += c;
        }
    }
    return bytes;
}

// The string capabilities of an entry, by name; an entry infocmp cannot show fails the test.
std::map<std::string, std::string> KeyStrings(const std::string& entry) {
    std::map<std::string, std::string> strings;
    FILE* pipe = popen(("infocmp -1 -x " + entry + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run infocmp";
        return strings;
    }
    std::string output;
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, count);
    }
    if (pclose(pipe) != 0) {
        ADD_FAILURE() << "no terminfo entry " << entry
                      << " (install ncurses-base and ncurses-term: scripts/install-test-deps)";
    }
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        std::string_view line = std::string_view(output).substr(start, end - start);
        start = end == std::string::npos ? output.size() : end + 1;
        std::size_t equals = line.find('=');
        if (line.empty() || line[0] != '\t' || equals == std::string_view::npos ||
            line.back() != ',') {
            continue;
        }
        std::string_view value = line.substr(equals + 1, line.size() - equals - 2);
        strings[std::string(line.substr(1, equals - 1))] = Unescape(value);
    }
    return strings;
}

std::vector<KeyEvent> Decode(std::string_view bytes, KeyFamily family) {
    KeyDecoder decoder(TerminalCharset::Utf8(), family);
    decoder.Feed(bytes);
    std::vector<KeyEvent> keys;
    while (std::optional<KeyEvent> key = decoder.Next()) {
        keys.push_back(*key);
    }
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(decoder.TakeBells(), 0);
    return keys;
}

// The entries give the cursor keys as they come in application mode (after smkx, ESC O A); the
// program keeps the terminal in normal mode, where the same keys come as CSI (ESC [ A).
std::string InNormalCursorMode(std::string_view name, std::string bytes) {
    bool arrow = name == "kcuu1" || name == "kcud1" || name == "kcub1" || name == "kcuf1";
    if (arrow && bytes.size() == 3 && bytes.starts_with("\033O")) {
        bytes[1] = '[';
    }
    return bytes;
}

void CheckCapability(const Capability& capability, const std::string& bytes, KeyFamily family) {
    SCOPED_TRACE(std::string(capability.name));
    EXPECT_EQ(Decode(bytes, family), std::vector<KeyEvent>{capability.key});
    if (capability.withAlt == kDropped) {
        EXPECT_EQ(Decode("\033" + bytes, family), std::vector<KeyEvent>{});
    } else if (capability.withAlt != kUnchecked) {
        EXPECT_EQ(Decode("\033" + bytes, family),
                  std::vector<KeyEvent>{X(static_cast<std::uint8_t>(capability.withAlt))});
    }
}

// Calls check with every key capability of the entry that the tables name and the bytes it gives,
// in normal cursor mode; an entry without one of the basic keys fails the test.
template <typename Check>
void ForEachCapability(const Entry& entry, const std::map<std::string, std::string>& strings,
                       Check check) {
    for (const Capability& capability : kBasicKeys) {
        if (strings.find(std::string(capability.name)) == strings.end()) {
            ADD_FAILURE() << entry.name << " has no " << capability.name;
        }
    }
    auto present = [&](const auto& table) {
        for (const Capability& capability : table) {
            auto found = strings.find(std::string(capability.name));
            if (found != strings.end()) {
                check(capability, InNormalCursorMode(capability.name, found->second));
            }
        }
    };
    present(kBasicKeys);
    present(kBackTab);
    present(kModifiedKeys);
    if (entry.xtermNumbering) {
        present(kXtermFunctionKeys);
    } else {
        present(kRxvtFunctionKeys);
    }
}

class TerminfoKeys : public ::testing::TestWithParam<Entry> {};

TEST_P(TerminfoKeys, EveryKeyStringGivesItsPcKey) {
    const Entry& entry = GetParam();
    if (entry.ownPackage && !Installed(entry)) {
        GTEST_SKIP() << "no terminfo entry " << entry.name << " here (it comes with the terminal)";
    }
    ForEachCapability(entry, KeyStrings(entry.name),
                      [&entry](const Capability& capability, const std::string& bytes) {
                          CheckCapability(capability, bytes, entry.family);
                      });
}

// What one terminal sends for a key is no other key for another terminal read the same way: where
// two entries send the same bytes for different keys, their TERMs must read keys differently.
TEST(TerminfoKeys, NoStringIsTwoKeysForTerminalsReadAlike) {
    struct Seen {
        KeyEvent key;
        const char* entry;
    };
    std::map<std::pair<KeyFamily, std::string>, Seen> seen;
    for (const Entry& entry : kEntries) {
        if (entry.ownPackage && !Installed(entry)) {
            continue;
        }
        ForEachCapability(entry, KeyStrings(entry.name),
                          [&](const Capability& capability, const std::string& bytes) {
                              auto [at, added] = seen.try_emplace({entry.family, bytes},
                                                                  Seen{capability.key, entry.name});
                              EXPECT_TRUE(added || at->second.key == capability.key)
                                  << capability.name << " of " << entry.name << " is another key"
                                  << " in " << at->second.entry;
                          });
    }
}

std::string EntryName(const ::testing::TestParamInfo<Entry>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = c == '-' || c == '+' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoKeys, ::testing::ValuesIn(kEntries), EntryName);

}  // namespace
