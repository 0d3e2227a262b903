// Terminal traits by name.
#include "platform/terminal/terminal_traits.h"

bool ErasesInBackgroundColour(std::string_view term) {
    bool screen = term == "screen" || term.starts_with("screen-") || term.starts_with("screen.");
    return !screen || term.find("bce") != std::string_view::npos;
}
