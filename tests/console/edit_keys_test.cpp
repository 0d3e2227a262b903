// The line editor's key map against the editing keys as the operator's table gives them.
#include "console/edit_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Pairs a key with the action expected of it; the name serves only the failure trace. One test
// runs the rows of both arrays through EditActionOf, the other walks EditKeys() and looks in
// kKeyTable alone, so a key added to the map needs its row there and not in kOtherKeys.
struct Case {
    const char* name;
    KeyEvent key;
    EditAction action;
};

// Every key with an action of its own, written out by hand from the table of editing keys.
constexpr Case kKeyTable[] = {
    {"Left", ExtendedKey(PcKey::Left), EditAction::Left},
    {"Ctrl-]", CharacterKey(PcChar::CtrlRightBracket), EditAction::Left},
    {"Right", ExtendedKey(PcKey::Right), EditAction::Right},
    {"Ctrl-\\", CharacterKey(PcChar::CtrlBackslash), EditAction::Right},
    {"Home", ExtendedKey(PcKey::Home), EditAction::Home},
    {"Ctrl-K", CharacterKey(PcChar::CtrlK), EditAction::Home},
    {"End", ExtendedKey(PcKey::End), EditAction::End},
    {"Ctrl-N", CharacterKey(PcChar::CtrlN), EditAction::End},
    {"Ctrl-Left", ExtendedKey(PcKey::CtrlLeft), EditAction::WordLeft},
    {"Ctrl-B", CharacterKey(PcChar::CtrlB), EditAction::WordLeft},
    {"Ctrl-Right", ExtendedKey(PcKey::CtrlRight), EditAction::WordRight},
    {"Ctrl-F", CharacterKey(PcChar::CtrlF), EditAction::WordRight},
    {"Backspace", CharacterKey(PcChar::Backspace), EditAction::Backspace},
    {"Del", ExtendedKey(PcKey::Del), EditAction::Delete},
    {"Ctrl-End", ExtendedKey(PcKey::CtrlEnd), EditAction::DeleteToEnd},
    {"Ctrl-E", CharacterKey(PcChar::CtrlE), EditAction::DeleteToEnd},
    {"Esc", CharacterKey(PcChar::Esc), EditAction::Clear},
    {"Ctrl-U", CharacterKey(PcChar::CtrlU), EditAction::Clear},
    {"Ins", ExtendedKey(PcKey::Ins), EditAction::ToggleInsert},
    {"Ctrl-R", CharacterKey(PcChar::CtrlR), EditAction::ToggleInsert},
    {"Tab", CharacterKey(PcChar::Tab), EditAction::Tab},
    {"Enter", CharacterKey(PcChar::Enter), EditAction::Enter},
    {"Ctrl-J", CharacterKey(PcChar::CtrlJ), EditAction::InsertOff},
    {"Ctrl-T", CharacterKey(PcChar::CtrlT), EditAction::SoftKeys},
    {"Ctrl-C", CharacterKey(PcChar::CtrlC), EditAction::Break},
    {"Ctrl-Z", CharacterKey(PcChar::CtrlZ), EditAction::Bell},
    {"Ctrl-G", CharacterKey(PcChar::CtrlG), EditAction::Bell},
    {"Ctrl-L", CharacterKey(PcChar::CtrlL), EditAction::Bell},
    {"Ctrl-^", CharacterKey(PcChar::CtrlCaret), EditAction::Bell},
    {"Ctrl-_", CharacterKey(PcChar::CtrlUnderscore), EditAction::Bell},
    {"00h", CharacterKey(PcChar::Nul), EditAction::Nothing},
};

// Keys without a row of their own: typed, rung or passed over by kind.
constexpr Case kOtherKeys[] = {
    {"a", CharacterKey('a'), EditAction::Type},
    {"Ctrl-A", CharacterKey(PcChar::CtrlA), EditAction::Type},
    {"FFh", CharacterKey(0xFF), EditAction::Type},
    {"Break", KeyEvent{KeyEvent::Type::Break, 0}, EditAction::Break},
    {"F1", ExtendedKey(PcKey::F1), EditAction::Nothing},
    {"F12", ExtendedKey(PcKey::F12), EditAction::Nothing},
    {"Up", ExtendedKey(PcKey::Up), EditAction::Bell},
    {"PgDn", ExtendedKey(PcKey::PgDn), EditAction::Bell},
    {"Alt-F12", ExtendedKey(PcKey::AltF12), EditAction::Bell},
    {"Ctrl-Up", ExtendedKey(PcKey::CtrlUp), EditAction::Nothing},
};

TEST(EditActionOf, EveryKeyOfTheTableTakesItsAction) {
    for (const Case& c : kKeyTable) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names every
        // wrong key.
        EXPECT_EQ(EditActionOf(c.key), c.action);
    }
    // These rows pin the rules by kind where neighbours differ: F12 does nothing but Alt-F12
    // rings, Up rings but Ctrl-Up does nothing. Break arrives as an event type of its own, yet
    // must give the same action as the character Ctrl-C.
    for (const Case& c : kOtherKeys) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditActionOf(c.key), c.action);
    }
}

// A row of the map that the table does not have would give a key an action nobody documented.
TEST(EditKeys, HoldNoKeyThatTheTableLacks) {
    for (const EditKey& row : EditKeys()) {
        // A row of the map has no name to show, so the trace gives its code, cast to print as a
        // number.
        SCOPED_TRACE(static_cast<int>(row.key.code));
        // Matches the whole KeyEvent, not just the code shown in the trace.
        const auto* found = std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                                         [&](const Case& c) { return c.key == row.key; });
        // Must be ASSERT: without a match, found is the end pointer, which the next line would
        // dereference.
        ASSERT_NE(found, std::end(kKeyTable));
        EXPECT_EQ(row.action, found->action);
    }
    // The loop above cannot see a repeated row, which finds its match twice, or a table key
    // missing from the map. The count shows either: 32 or 30 rows against the table's 31.
    EXPECT_EQ(EditKeys().size(), std::size(kKeyTable));
}

}  // namespace
