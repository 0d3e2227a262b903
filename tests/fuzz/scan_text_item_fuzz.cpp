// Fuzzes ScanTextItem with arbitrary lines: whether a line is refused, and the item it gives,
// follow from where the item starts; blanks in front and an item scanned again change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/prompted_input.h"
#include "console/text.h"

namespace {

// Aborting makes the fuzzer keep the input as a crash, and the message tells which rule it broke.
void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Only the space counts here, unlike in ItemStart: a tab or line feed behind an item is not a
// blank. No bytes at all pass.
bool AllBlanks(std::string_view bytes) {
    for (char c : bytes) {
        if (c != ' ') {
            return false;
        }
    }
    return true;
}

// The position of the item's first character, after the blanks, tabs and line feeds in front.
std::size_t ItemStart(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() &&
           (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
        ++start;
    }
    return start;
}

// Needs a quotation mark at start, so start + 1 is at most the line's length and substr cannot
// throw. For "ab" and one space behind it, inside is ab" and the space, close is 2 and the item is
// ab; with x in place of the space the line is refused.
void CheckQuoted(const Text& line, std::size_t start, const std::optional<Text>& item) {
    std::string_view inside = std::string_view(line).substr(start + 1);
    std::size_t close = inside.find('"');
    if (close == std::string_view::npos) {
        Check(item && *item == inside, "an unclosed quotation gives all after its mark");
        return;
    }
    bool accepted = AllBlanks(inside.substr(close + 1));
    Check(item.has_value() == accepted, "a closed quotation is refused unless blanks follow it");
    if (item) {
        Check(*item == inside.substr(0, close), "a quoted item runs to the closing mark");
        // The item stops before the first closing mark, so it holds none itself, and with both
        // marks back it is no longer than the line was.
        Check(ScanTextItem('"' + *item + '"') == item, "the item quoted again gives itself");
    }
}

// Quotation marks past the first character do not shield a comma: a"b,c" is refused.
void CheckUnquoted(const Text& line, std::size_t start, const std::optional<Text>& item) {
    std::string_view rest = std::string_view(line).substr(start);
    bool hasComma = rest.find(',') != std::string_view::npos;
    Check(item.has_value() == !hasComma, "an unquoted item is refused exactly for a comma");
    if (!item) {
        return;
    }
    // The length is tested first, which also keeps the substr below in range.
    Check(item->size() <= rest.size() && rest.substr(0, item->size()) == *item,
          "an unquoted item is the line from its start");
    Check(AllBlanks(rest.substr(item->size())), "only blanks follow an unquoted item");
    Check(item->empty() || item->back() != ' ', "an unquoted item has no trailing blank");
    Check(ScanTextItem(*item) == item, "an unquoted item scanned again gives itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Text line(reinterpret_cast<const char*>(data), size < kMaxTextLength ? size : kMaxTextLength);
    std::optional<Text> item = ScanTextItem(line);
    Check(!item || item->size() <= line.size(), "the item is no longer than the line");
    // A text of full length has no room for one more character.
    if (line.size() < kMaxTextLength) {
        Check(ScanTextItem(' ' + line) == item, "a blank in front changes nothing");
    }

    std::size_t start = ItemStart(line);
    // This case comes first because line[start] is read only when start is inside the line; empty
    // input ends here too.
    if (start == line.size()) {
        Check(item && item->empty(), "a line of blanks gives the empty item");
    } else if (line[start] == '"') {
        CheckQuoted(line, start, item);
    } else {
        CheckUnquoted(line, start, item);
    }
    if (line.find_first_of("\",") == Text::npos) {
        Check(item.has_value(), "a line without quotation mark or comma gives an item");
    }
    return 0;
}
