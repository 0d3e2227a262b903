// The console's text screen: grid operations in memory, scrolls, bells, flushes and display
// changes passed on.
#include "platform/terminal/presented_screen.h"

// Writes gather in the grid until a flush, while scrolls and bells reach the presenter at once; a
// null presenter skips only those calls.
PresentedScreen::PresentedScreen(ScreenPresenter* presenter, int rows, int columns)
    : presenter_(presenter), grid_(rows, columns) {}

void PresentedScreen::ScrollUp(int top, int bottom, std::uint8_t attribute) {
    grid_.ScrollUp(top, bottom, attribute);
    if (presenter_ != nullptr) {
        presenter_->Scrolled(top, bottom, attribute);
    }
}

void PresentedScreen::Bell() {
    if (presenter_ != nullptr) {
        presenter_->Bell();
    }
}

void PresentedScreen::Flush() {
    if (presenter_ != nullptr) {
        presenter_->Present(grid_);
    }
    // Must follow Present, which reads the change marks cleared here; without a presenter they are
    // cleared too.
    grid_.MarkShown();
}

void PresentedScreen::DisplayChanged(DisplayChange change) {
    if (presenter_ != nullptr) {
        presenter_->DisplayChanged(change);
    }
    Flush();
}
