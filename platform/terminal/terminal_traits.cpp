// Terminal traits by name, each trait with its own rule for the names it takes.
#include "platform/terminal/terminal_traits.h"

bool ErasesInBackgroundColour(std::string_view term) {
    bool screen = term == "screen" || term.starts_with("screen-") || term.starts_with("screen.");
    return !screen || term.find("bce") != std::string_view::npos;
}

namespace {

// term is name, or name followed by a variant after '-'.
bool IsNamed(std::string_view term, std::string_view name) {
    return term == name ||
           (term.starts_with(name) && term.size() > name.size() && term[name.size()] == '-');
}

bool IsRxvt(std::string_view term) { return IsNamed(term, "rxvt"); }

}  // namespace

bool IsLinuxConsole(std::string_view term) { return term.starts_with("linux"); }

KeyFamily KeyFamilyOf(std::string_view term) {
    return IsNamed(term, "st") || IsNamed(term, "stterm") ? KeyFamily::St : KeyFamily::Common;
}

bool AnswersCursorStyleQuery(std::string_view term) {
    return !IsLinuxConsole(term) && !term.starts_with("putty") && !IsRxvt(term);
}

int DefaultCursorStyle(std::string_view term) { return IsRxvt(term) ? 2 : 0; }

bool TakesCursorColour(std::string_view term) {
    return !IsLinuxConsole(term) && KeyFamilyOf(term) != KeyFamily::St;
}

bool WantsBlockCursors(std::string_view term, bool mltermVariableSet) {
    return mltermVariableSet || IsNamed(term, "mlterm");
}
