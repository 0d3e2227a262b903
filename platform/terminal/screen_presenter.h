// What shows the PC screen's grid on a system's display: the terminal, the Windows console, or a
// test's record. The grid is written by the console; a presenter only learns of it.
#pragma once

#include <cstdint>

#include "platform/terminal/memory_screen.h"
#include "platform/text_screen.h"

class ScreenPresenter {
public:
    virtual ~ScreenPresenter() = default;

    // The grid's rows top..bottom have just moved up by one, row bottom filled with blanks in
    // attribute; the grid marks those rows changed as well.
    virtual void Scrolled(int top, int bottom, std::uint8_t attribute) = 0;

    // Sounds the display's bell, at the latest with the next Present.
    virtual void Bell() = 0;

    // The display changed: what it shows is forgotten, and the next Present shows the whole grid.
    virtual void DisplayChanged(DisplayChange change) = 0;

    // Makes the display show grid, with everything scrolled and rung since the last Present. The
    // rows grid does not mark changed hold what they held at the last Present; they are marked
    // shown as soon as this returns.
    virtual void Present(const MemoryScreen& grid) = 0;
};
