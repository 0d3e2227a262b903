// The PC extended key codes the console knows, by what becomes of them.
#include "console/extended_key_kind.h"

#include <algorithm>
#include <iterator>

#include "platform/pc_keys.h"

namespace {

// Sorts an extended key code into a kind by testing it against three tables in turn, the first
// match deciding. Function keys and bell keys are held as ranges of codes, editing keys one by
// one. A code found in no table is unknown.
struct KeyRange {
    PcKey first;
    PcKey last;
};

constexpr KeyRange kFunctionKeys[] = {
    {PcKey::F1, PcKey::F10},
    {PcKey::F11, PcKey::F12},
};

constexpr PcKey kEditingKeys[] = {
    PcKey::Home,      PcKey::End,     PcKey::Left, PcKey::Right, PcKey::CtrlLeft,
    PcKey::CtrlRight, PcKey::CtrlEnd, PcKey::Ins,  PcKey::Del,
};

// Ranges follow the codes, which run along the keyboard's rows and not the alphabet: Alt-Q to
// Alt-P is the upper letter row. A lone key is a range with equal ends, as both ends count.
constexpr KeyRange kBellKeys[] = {
    {PcKey::Up, PcKey::Up},
    {PcKey::Down, PcKey::Down},
    {PcKey::CtrlPgDn, PcKey::CtrlHome},
    {PcKey::AltQ, PcKey::AltP},
    {PcKey::AltA, PcKey::AltL},
    {PcKey::AltZ, PcKey::AltM},
    {PcKey::Alt1, PcKey::AltEquals},
    {PcKey::ShiftF1, PcKey::AltF10},   // Shift-, Ctrl- and Alt-F1 to F10
    {PcKey::ShiftF11, PcKey::AltF12},  // Shift-, Ctrl- and Alt-F11, F12
    {PcKey::Ctrl2, PcKey::Ctrl2},
    {PcKey::ShiftTab, PcKey::ShiftTab},
    {PcKey::PgUp, PcKey::PgUp},
    {PcKey::PgDn, PcKey::PgDn},
    {PcKey::CtrlPrtSc, PcKey::CtrlPrtSc},
    {PcKey::CtrlPgUp, PcKey::CtrlPgUp},
};

bool InRanges(std::uint8_t code, const auto& ranges) {
    return std::ranges::any_of(
        ranges, [code](KeyRange r) { return code >= CodeOf(r.first) && code <= CodeOf(r.last); });
}

}  // namespace

ExtendedKeyKind ClassifyExtendedKey(std::uint8_t code) {
    if (InRanges(code, kFunctionKeys)) {
        return ExtendedKeyKind::FunctionKey;
    }
    // A code that names no PcKey may be cast too; it just equals no entry.
    if (std::ranges::find(kEditingKeys, static_cast<PcKey>(code)) != std::end(kEditingKeys)) {
        return ExtendedKeyKind::Editing;
    }
    if (InRanges(code, kBellKeys)) {
        return ExtendedKeyKind::Bell;
    }
    return ExtendedKeyKind::Unknown;
}
