// The line editor: one line of up to 255 characters typed and edited on the screen with the keys
// of the PC line editor, read from the keyboard or from redirected standard input.
#pragma once

#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/edit_keys.h"
#include "console/source_site.h"
#include "console/text.h"

inline constexpr std::size_t kMaxInputLength = 255;

// Edits one input line: its text (0 to 255 bytes), its cursor (0 to the text's length) and its
// insert flag. The text starts empty in overwrite mode at the screen position where the prompt
// ended.
class LineEditor {
public:
    explicit LineEditor(Console& console);

    // Edits until Enter and gives the whole text. Ctrl-C or Break ends the program through
    // BreakStop; the end of redirected standard input through "Input past end of file",
    // reported at where.
    Text Edit(SourceSite where = SourceSite::Here());

    const Text& Line() const { return text_; }
    std::size_t Cursor() const { return cursor_; }
    bool InsertOn() const { return insert_; }

private:
    static bool SwitchesInsertOff(EditAction action);
    std::optional<KeyEvent> NextKey();
    KeyEvent WaitForKey();
    bool Perform(EditAction action);

    void PutInGroup();
    void TypeGroup(const Text& group);
    void Delete(std::size_t from, std::size_t count);
    void MoveTo(std::size_t position);
    void Enter();
    std::size_t WordLeft() const;
    std::size_t WordRight() const;

    void Show(std::size_t from, std::size_t oldLength);
    void PutAt(std::size_t position, std::uint8_t byte);
    void ScrollToShow(int linear);
    void PlaceCursor();

    Console& console_;
    Text text_;
    std::size_t cursor_ = 0;
    bool insert_ = false;
    Text group_;       // typed characters not yet put in
    bool echo_;        // whether the line is shown on the screen
    int startRow_;     // the row of the text's start; moves up as the window scrolls
    int startOffset_;  // the columns used on that row before the text, 0 to W
};
