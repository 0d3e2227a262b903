// The line editor's key map, one row a key.
#include "console/edit_keys.h"

#include <algorithm>

#include "console/extended_key_kind.h"

namespace {

// 00h comes only from redirected input: it does nothing but end the group being typed.
constexpr EditKey kEditKeys[] = {
    {CharacterKey(PcChar::Nul), EditAction::Nothing},
    {CharacterKey(PcChar::CtrlB), EditAction::WordLeft},
    {CharacterKey(PcChar::CtrlC), EditAction::Break},
    {CharacterKey(PcChar::CtrlE), EditAction::DeleteToEnd},
    {CharacterKey(PcChar::CtrlF), EditAction::WordRight},
    {CharacterKey(PcChar::Backspace), EditAction::Backspace},
    {CharacterKey(PcChar::Tab), EditAction::Tab},
    {CharacterKey(PcChar::CtrlJ), EditAction::InsertOff},
    {CharacterKey(PcChar::CtrlK), EditAction::Home},
    {CharacterKey(PcChar::Enter), EditAction::Enter},
    {CharacterKey(PcChar::CtrlN), EditAction::End},
    {CharacterKey(PcChar::CtrlR), EditAction::ToggleInsert},
    {CharacterKey(PcChar::CtrlT), EditAction::SoftKeys},
    {CharacterKey(PcChar::CtrlU), EditAction::Clear},
    {CharacterKey(PcChar::Esc), EditAction::Clear},
    {CharacterKey(PcChar::CtrlBackslash), EditAction::Right},
    {CharacterKey(PcChar::CtrlRightBracket), EditAction::Left},
    // No answer may hold the end-of-file mark, which would end the file at the next append.
    {CharacterKey(PcChar::CtrlZ), EditAction::Bell},
    {CharacterKey(PcChar::CtrlG), EditAction::Bell},
    {CharacterKey(PcChar::CtrlL), EditAction::Bell},
    {CharacterKey(PcChar::CtrlCaret), EditAction::Bell},
    {CharacterKey(PcChar::CtrlUnderscore), EditAction::Bell},
    {ExtendedKey(PcKey::Home), EditAction::Home},
    {ExtendedKey(PcKey::End), EditAction::End},
    {ExtendedKey(PcKey::Left), EditAction::Left},
    {ExtendedKey(PcKey::Right), EditAction::Right},
    {ExtendedKey(PcKey::CtrlLeft), EditAction::WordLeft},
    {ExtendedKey(PcKey::CtrlRight), EditAction::WordRight},
    {ExtendedKey(PcKey::CtrlEnd), EditAction::DeleteToEnd},
    {ExtendedKey(PcKey::Ins), EditAction::ToggleInsert},
    {ExtendedKey(PcKey::Del), EditAction::Delete},
};

}  // namespace

// The table lasts for the whole run, so the span stays valid. It does not list the keys that
// EditActionOf settles by rule, such as ordinary letters.
std::span<const EditKey> EditKeys() { return kEditKeys; }

EditAction EditActionOf(KeyEvent key) {
    // Decided before the table is searched, so the code of a break event plays no part. Ctrl-C
    // arriving as a character finds its own row instead.
    if (key.type == KeyEvent::Type::Break) {
        return EditAction::Break;
    }
    // No key has two rows, so their order decides nothing; a second row for the same key would not
    // be reached.
    const auto* row = std::find_if(std::begin(kEditKeys), std::end(kEditKeys),
                                   [&](const EditKey& entry) { return entry.key == key; });
    if (row != std::end(kEditKeys)) {
        return row->action;
    }
    // Control characters without a row, such as Ctrl-A, are typed too. Taking a Bell row out of
    // the table would therefore let that character into the answer.
    if (key.type == KeyEvent::Type::Character) {
        return EditAction::Type;
    }
    // Function keys and unknown codes do nothing. So does a code classed as Editing that has no
    // row, which means that a new editing key needs a row as well as its kind.
    return ClassifyExtendedKey(key.code) == ExtendedKeyKind::Bell ? EditAction::Bell
                                                                  : EditAction::Nothing;
}
