// What the terminal has (its cursor, colours, scroll margins and modes) as far as the bytes sent
// to it tell, and the bytes that change it: each change is sent only where the terminal does not
// have it already. Pure: no I/O.
//
// Everything the program sends to a terminal (ESC = 1Bh, CSI = ESC [; no other byte below 20h):
//   CSI r;c H, CSI r H, CSI H, CSI c G, CSI n C, CSI n D  cursor moves (CUP, CHA, CUF, CUB)
//   CR, CR LF...                        to column 1 of this or a lower row, inside the margins
//   CSI 0;fg;bg m, CSI fg m, CSI bg m, CSI fg;bg m, 5, 25  colour and blink (SGR); CSI m at the end
//   CSI 7 m, CSI 27 m                   reverse video, when colours are off
//   CSI 2 J, CSI K                      erase in the current background (ED, EL)
//   CSI J                               at the end, below the run's text in the terminal's own
//                                       colours (ED)
//   CSI n @, CSI n P                    insert, delete characters within a row (ICH, DCH)
//   CSI t;b r, CSI r, LF, ESC D         scroll margins, kept for the run; a scroll is LF (or IND
//                                       out of column 1) on the bottom margin (DECSTBM); CSI r at
//                                       the end
//   CSI ?25 l, CSI ?25 h                cursor hidden, shown (DECTCEM)
//   CSI 4 SP q, CSI 2 SP q, CSI n SP q  underline, block, the user's own shape (DECSCUSR): the
//                                       style the terminal named at start (1 as 0), else the
//                                       terminal's default
//   CSI 2 SP q, CSI 1 SP q              steady and blinking block for the underline and the
//                                       block, where an underline cursor would not show
//   OSC 12 ; #aaaaaa BEL, OSC 112 BEL   the cursor in the PC's light grey for the run, the
//                                       terminal's own cursor colour at the end
//   CSI ?2 c, CSI ?4 c, CSI ?0 c        the same on the Linux console
//   CSI ?7 l, CSI ?7 h                  autowrap off for the run, on at the end
//   BEL                                 the bell (added by the screen)
//   glyphs: UTF-8 of code page 437, or the bytes of a single-byte codeset; '?' for a glyph the
//           terminal's character set lacks
//
// The line feeds rely on the terminal's output translation being off (ONLCR turns LF into CR LF):
// a move by line feed always starts with CR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_options.h"
#include "platform/text_screen.h"

// The terminal's scroll margins, rows top..bottom.
struct Margins {
    int top;
    int bottom;

    friend bool operator==(const Margins&, const Margins&) = default;
};

// What the terminal has; nothing where that is not known.
struct TerminalState {
    int rows = 25;  // its size
    int columns = 80;
    std::optional<int> row;  // the cursor
    // Nothing also while the cursor waits to wrap in the last column.
    std::optional<int> column;
    std::optional<std::uint8_t> attribute;  // its SGR, as the PC attribute it shows
    std::optional<Margins> margins;
    bool marginsChanged = false;  // margins other than the whole screen were set in the run
    bool autowrapOff = false;     // known to be off
    std::optional<bool> cursorVisible;
    std::optional<CursorShape> shape = CursorShape::Original;  // at start the user's own
    bool shapeChanged = false;         // the program's own shapes were shown in the run
    int originalStyle = 0;             // DECSCUSR's number for the user's shape
    bool cursorColourSet = false;      // since the terminal was last cleared
    bool cursorColourChanged = false;  // ever in the run

    friend bool operator==(const TerminalState&, const TerminalState&) = default;
};

// The numbers of a cursor position, 1 left out (CSI H for the home position).
void AppendCursorPosition(int row, int column, std::string& out);

class VtWriter {
public:
    explicit VtWriter(const TerminalOptions& options);

    const TerminalState& State() const { return state_; }
    // Takes back a state this writer had: for bytes that were built and then not sent.
    void Restore(const TerminalState& state) { state_ = state; }

    int Rows() const { return state_.rows; }
    int Columns() const { return state_.columns; }
    std::optional<int> CursorRow() const { return state_.row; }
    std::optional<int> CursorColumn() const { return state_.column; }
    std::optional<std::uint8_t> Attribute() const { return state_.attribute; }

    // The terminal's size; 0 for a size it does not report (then 25 rows, 80 columns).
    void Resize(int rows, int columns);

    // Nothing of what the terminal has is known any more (a stop, a resize), but for the size.
    void Forget();

    // The terminal named the user's own cursor style (DECSCUSR's number, 0 to 6): the cursor goes
    // back to it, not to the default style, whenever the program gives the user's shape back. A
    // 1 goes back as 0, which is a blinking block too where 1 is the terminal's own answer for no
    // style set, and the configured shape where the terminal has one.
    void SetOriginalCursorStyle(int style);

    // Autowrap off, so that writing the last column never wraps and the bottom-right cell cannot
    // scroll; and the cursor's colour for the run, where the options ask for it.
    void SetRunModes(std::string& out);

    // Erases the whole screen in the current SGR and resets the margins, which homes the cursor.
    void ClearScreen(std::string& out);

    // The shortest way there: an absolute move, a move along the row, or CR with line feeds down
    // to the row.
    void MoveTo(int row, int column, std::string& out);

    // From a known SGR only what differs is sent; from an unknown one, everything after a reset.
    void SetAttribute(std::uint8_t attribute, std::string& out);
    // A blank needs only the background: the foreground and blink the terminal has are kept.
    void SetBackgroundOf(std::uint8_t attribute, std::string& out) {
        SetAttribute(BlankLook(attribute), out);
    }
    // The SGR a blank in attribute's background is written in: the terminal's foreground and
    // blink, when known.
    std::uint8_t BlankLook(std::uint8_t attribute) const;

    // The glyph of code page 437 byte at the cursor, which moves on; in the last column it stays
    // put, or waits to wrap, so that its column is not known.
    void Put(std::uint8_t byte, std::string& out);
    // Erases from the cursor to the end of its row (EL).
    void EraseToRowEnd(std::string& out) { out += "\x1b[K"; }
    // Inserts count blank characters at the cursor, or deletes count characters there (ICH, DCH).
    void InsertCharacters(int count, std::string& out);
    void DeleteCharacters(int count, std::string& out);

    // Scrolls rows top..bottom up by one, by a line feed on the bottom of margins set to them.
    void ScrollUp(int top, int bottom, std::string& out);

    void HideCursor(std::string& out);
    void ShowCursor(std::string& out);
    void SetShape(CursorShape shape, std::string& out);
    // The bytes that give the cursor shape.
    void AppendShape(CursorShape shape, std::string& out) const;

private:
    bool LineFeedsReach(int row) const;

    TerminalOptions options_;
    TerminalState state_;
};

// The cursor in the PC's light grey (OSC 12), and in the terminal's own colour again (OSC 112).
// Each ends in BEL, which every terminal takes: rxvt-unicode ends an OSC without parameters at
// the ESC of ST and shows the backslash.
inline constexpr std::string_view kCursorColour = "\x1b]12;#aaaaaa\a";
inline constexpr std::string_view kOwnCursorColour = "\x1b]112\a";
