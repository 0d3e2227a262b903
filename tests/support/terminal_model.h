// A terminal as the VT writer's list of sequences describes it (platform/terminal/vt_writer.h),
// for the terminal core's tests and the fuzz targets: its cells, colours, cursor, margins and
// modes, driven by exactly the sequences the program may send.
// Anything else, or a shown screen that differs from the grid, is a fault, named to the reporter
// the model is given: the unit tests fail the running test, the fuzz targets abort the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/memory_screen.h"

class TerminalModel {
public:
    // Takes one fault: what broke, and for a cell the terminal's row and column with what it
    // shows and what the grid holds. After it the model drops the rest of that flush or
    // comparison, and takes the next one.
    using Reporter = std::function<void(std::string_view what)>;

    // backgroundErase: erased cells take the current background, else the terminal's own;
    // colour: the encoder may send colours, else only reverse video and blink.
    TerminalModel(Reporter report, int rows, int columns, bool utf8, bool linuxConsole,
                  bool backgroundErase = true, bool colour = true);

    // The terminal as just opened, of this kind and size: every cell unknown, every mode at its
    // default. The cells keep their memory, and the model its reporter, so a model can serve one
    // run after another.
    void Reset(int rows, int columns, bool utf8, bool linuxConsole, bool backgroundErase = true,
               bool colour = true);

    // Plays one flush of the encoder's bytes; a fault names the byte of the flush it was found at.
    void Play(std::string_view bytes);

    // Whether the terminal shows the model's cells, cursor and cursor shape, its row r and
    // column c showing the model's row r + rowShift and column c + columnShift.
    void Compare(const MemoryScreen& model, int rowShift = 0, int columnShift = 0);

    // Compare, for the rows that may have come to differ since the last compare: those the
    // terminal wrote since, and those the model marks changed (it is compared before it is marked
    // shown); every row when the shifts are not the last compare's.
    void CompareChanged(const MemoryScreen& model, int rowShift = 0, int columnShift = 0);

    int bells = 0;

private:
    // A glyph's bytes, up to the four of a UTF-8 character, in one number.
    using Packed = std::uint32_t;

    struct Shown {
        Packed glyph;
        std::int8_t foreground;  // SGR 30-37, 90-97; -1 when never set
        std::int8_t background;  // SGR 40-47; -1 when never set
        bool blink;
        bool reverse;
    };

    static Packed Pack(std::string_view glyph);
    static std::string Unpack(Packed glyph);
    static const Packed* ExpectedGlyphs(bool utf8);

    Shown& At(int row, int column);
    std::size_t Glyph(std::string_view bytes, std::size_t i);
    Shown Blank() const;
    void Erase(int row, int from, int to);
    void Shift(int count);
    void LineFeedInRegion();
    std::size_t Escape(std::string_view bytes, std::size_t i);
    std::size_t CursorColour(std::string_view bytes, std::size_t i);
    void CompareRows(const MemoryScreen& model, bool changedOnly, int rowShift, int columnShift);
    void CompareCells(const MemoryScreen& model, bool changedOnly, int rowShift, int columnShift);
    void CompareCursor(const MemoryScreen& model, int rowShift, int columnShift);
    void CompareField(int cursorColumn, int columns) const;
    static std::uint64_t Word(const Shown& shown);
    static std::vector<std::uint64_t> ExpectedCells(bool utf8, bool colour);
    static const std::uint64_t* ExpectedCellsOf(bool utf8, bool colour);
    void SetMasks();
    void CompareCell(Cell cell, const Shown& shown, int row, int column) const;
    std::string CellDifference(Cell cell, const Shown& shown) const;
    void Shape(char number, bool linuxForm);
    void Csi(std::string_view body, char final);
    void Sgr(const std::vector<int>& n);

    Reporter report_;
    int rows_ = 0;
    int columns_ = 0;
    bool utf8_ = true;
    bool linuxConsole_ = false;
    bool backgroundErase_ = true;
    bool colour_ = true;
    std::vector<Shown> cells_;
    std::vector<char> written_;  // by row from 1: written since the last compare
    int lastRowShift_ = 0;
    int lastColumnShift_ = 0;
    const Packed* expected_ = nullptr;              // by PC byte
    const std::uint64_t* expectedCells_ = nullptr;  // by byte * 256 + attribute
    std::array<std::uint64_t, 2> masks_{};          // for a non-blank cell, a blank one
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = 0;
    std::int8_t foreground_ = -1;  // as a cell holds them
    std::int8_t background_ = -1;
    bool blink_ = false;
    bool reverse_ = false;
    bool sgrSet_ = false;
    bool autowrap_ = true;
    bool cursorVisible_ = true;
    CursorShape shape_ = CursorShape::Original;
};
