// The line editor: the keys' actions, typing in groups, and the line kept on the screen from the
// position where the prompt ended, over as many rows as it needs.
#include "console/line_editor.h"

#include <algorithm>
#include <array>

#include "console/edit_keys.h"
#include "console/extended_key_kind.h"
#include "console/key_wait.h"
#include "console/run_error.h"
#include "console/screen_output.h"
#include "console/std_output.h"
#include "console/termination.h"

namespace {

// Keys typed ahead are put in together, so that a fast typist costs one redraw per group.
constexpr std::size_t kGroupSize = 16;
constexpr int kTabWidth = 8;

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

LineEditor::LineEditor(Console& console)
    : console_(console),
      echo_(TypedLineShown(console.state)),
      startRow_(console.state.cursorRow),
      startOffset_(console.state.cursorColumn - 1) {
    text_.reserve(kMaxInputLength);  // the longest line, so that no typed character allocates
}

Text LineEditor::Edit(SourceSite where) {
    for (;;) {
        std::optional<KeyEvent> key = NextKey();
        if (!key) {
            PutInGroup();
            MoveTo(text_.size());
            RunError(ErrorNumber::InputPastEndOfFile, where);
        }
        if (key->type == KeyEvent::Type::Extended &&
            ClassifyExtendedKey(key->code) == ExtendedKeyKind::Unknown) {
            continue;  // discarded as it is read: it does not even end the group being typed
        }
        EditAction action = EditActionOf(*key);
        if (action == EditAction::Type) {
            if (group_.size() == kGroupSize) {
                PutInGroup();
            }
            group_ += static_cast<char>(key->code);
            continue;
        }
        PutInGroup();
        if (Perform(action)) {
            console_.state.answerEndedByCr = console_.state.inputRedirected;
            return text_;
        }
    }
}

// Redirected input never waits for the operator: every byte counts as typed ahead, the end of
// the input is no key, and the terminal's break key meanwhile is the break key.
std::optional<KeyEvent> LineEditor::NextKey() {
    if (console_.state.inputRedirected) {
        int byte = ShowAndReadInputByte(console_);
        if (byte == kInputBreak) {
            return BreakKey();
        }
        if (byte < 0) {
            return std::nullopt;
        }
        return CharacterKey(static_cast<std::uint8_t>(byte));
    }
    if (!console_.keyboard.KeyWaiting()) {
        PutInGroup();
        return WaitForKey();
    }
    return ShowAndReadKey(console_);
}

KeyEvent LineEditor::WaitForKey() {
    auto& screen = console_.screen;
    PlaceCursor();  // a bell written to the console may have moved it
    screen.SetCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
    screen.SetCursorVisible(true);
    KeyEvent key = ShowAndReadKey(console_);
    screen.SetCursorVisible(false);
    return key;
}

// The keys that move the cursor, and those that clear, end the line with overwrite mode.
bool LineEditor::SwitchesInsertOff(EditAction action) {
    switch (action) {
        case EditAction::Enter:
        case EditAction::Left:
        case EditAction::Right:
        case EditAction::Home:
        case EditAction::End:
        case EditAction::WordLeft:
        case EditAction::WordRight:
        case EditAction::DeleteToEnd:
        case EditAction::Clear:
        case EditAction::InsertOff:
            return true;
        default:
            return false;
    }
}

bool LineEditor::Perform(EditAction action) {
    if (SwitchesInsertOff(action)) {
        insert_ = false;
    }
    std::size_t length = text_.size();
    switch (action) {
        case EditAction::Enter:
            Enter();
            return true;
        case EditAction::Backspace:
            if (length > 0) {
                cursor_ = cursor_ == 0 ? 0 : cursor_ - 1;
                Delete(cursor_, 1);
            }
            break;
        case EditAction::Delete:
            if (cursor_ < length) {
                Delete(cursor_, 1);
            }
            break;
        case EditAction::Tab:
            TypeGroup(Text(kTabWidth - cursor_ % kTabWidth, ' '));
            break;
        case EditAction::ToggleInsert:
            insert_ = !insert_;
            break;
        case EditAction::Left:
            MoveTo(cursor_ == 0 ? 0 : cursor_ - 1);
            break;
        case EditAction::Right:
            if (cursor_ < length) {
                MoveTo(cursor_ + 1);
            } else {
                TypeGroup(" ");
            }
            break;
        case EditAction::Home:
            MoveTo(0);
            break;
        case EditAction::End:
            MoveTo(length);
            break;
        case EditAction::WordLeft:
            MoveTo(WordLeft());
            break;
        case EditAction::WordRight:
            MoveTo(WordRight());
            break;
        case EditAction::DeleteToEnd:
            Delete(cursor_, length - cursor_);
            break;
        case EditAction::Clear:
            cursor_ = 0;
            Delete(0, length);
            break;
        case EditAction::SoftKeys:
            ToggleSoftKeyLine(console_);
            break;
        case EditAction::Break:
            MoveTo(length);
            BreakStop();
        case EditAction::Bell:
            Bell(console_);
            break;
        case EditAction::Type:
        case EditAction::InsertOff:
        case EditAction::Nothing:
            break;
    }
    return false;
}

void LineEditor::PutInGroup() {
    if (group_.empty()) {
        return;
    }
    Text group;
    group.swap(group_);
    TypeGroup(group);
}

// A group that would make the line too long is refused whole, with one bell.
void LineEditor::TypeGroup(const Text& group) {
    std::size_t length = text_.size();
    std::size_t newLength =
        insert_ ? length + group.size() : std::max(length, cursor_ + group.size());
    if (newLength > kMaxInputLength) {
        Bell(console_);
        return;
    }
    std::size_t from = cursor_;
    if (insert_) {
        text_.insert(cursor_, group);
    } else {
        text_.replace(cursor_, group.size(), group);
    }
    cursor_ += group.size();
    Show(from, length);
}

void LineEditor::Delete(std::size_t from, std::size_t count) {
    std::size_t length = text_.size();
    text_.erase(from, count);
    Show(from, length);
}

void LineEditor::MoveTo(std::size_t position) {
    cursor_ = position;
    PlaceCursor();
}

// With standard output redirected, the line goes there too: what stood from the cursor on, then
// the whole line, then the line end that also ends the prompt's line.
void LineEditor::Enter() {
    std::size_t cursorAtEnter = cursor_;
    MoveTo(text_.size());
    if (console_.state.outputRedirected) {
        EndRedirectedLine(console_, text_.substr(cursorAtEnter) + text_);
    }
}

std::size_t LineEditor::WordLeft() const {
    std::size_t p = cursor_;
    while (p > 0 && !IsWordCharacter(text_[p - 1])) {
        --p;
    }
    while (p > 0 && IsWordCharacter(text_[p - 1])) {
        --p;
    }
    return p;
}

std::size_t LineEditor::WordRight() const {
    std::size_t p = cursor_;
    while (p < text_.size() && IsWordCharacter(text_[p])) {
        ++p;
    }
    while (p < text_.size() && !IsWordCharacter(text_[p])) {
        ++p;
    }
    return p;
}

// Rewrites the line from its first changed position and blanks what it covered beyond its new
// end.
void LineEditor::Show(std::size_t from, std::size_t oldLength) {
    if (!echo_) {
        return;
    }
    for (std::size_t i = from; i < text_.size(); ++i) {
        PutAt(i, static_cast<std::uint8_t>(text_[i]));
    }
    for (std::size_t i = std::max(from, text_.size()); i < oldLength; ++i) {
        PutAt(i, ' ');
    }
    PlaceCursor();
}

void LineEditor::PutAt(std::size_t position, std::uint8_t byte) {
    int linear = startOffset_ + static_cast<int>(position);
    ScrollToShow(linear);
    int width = console_.state.columns;
    int row = startRow_ + linear / width;
    if (row >= console_.state.windowTop) {
        console_.screen.PutCell(row, linear % width + 1, Cell{byte, console_.state.attribute});
    }
}

// Scrolls the output window until the cell linear places after the text's start is in it.
void LineEditor::ScrollToShow(int linear) {
    const auto& state = console_.state;
    while (startRow_ + linear / state.columns > state.windowBottom) {
        console_.screen.ScrollUp(state.windowTop, state.windowBottom, state.attribute);
        --startRow_;
    }
}

// The screen cursor goes on the editing position, at column 1 of the next row when that is just
// beyond the last column; the output position keeps such a place as column W + 1, so that the
// new line after Enter comes right below the text.
void LineEditor::PlaceCursor() {
    if (!echo_) {
        return;
    }
    auto& state = console_.state;
    int width = state.columns;
    int linear = startOffset_ + static_cast<int>(cursor_);
    ScrollToShow(linear);
    console_.screen.SetCursor(startRow_ + linear / width, linear % width + 1);
    if (linear > 0 && linear % width == 0) {
        state.cursorRow = static_cast<std::uint8_t>(startRow_ + (linear - 1) / width);
        state.cursorColumn = static_cast<std::uint8_t>(width + 1);
    } else {
        state.cursorRow = static_cast<std::uint8_t>(startRow_ + linear / width);
        state.cursorColumn = static_cast<std::uint8_t>(linear % width + 1);
    }
}
