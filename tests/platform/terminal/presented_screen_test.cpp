// The console's text screen: what reaches the presenter at each flush, and which rows the grid
// marks changed for it.
#include "platform/terminal/presented_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fakes/recording_presenter.h"

namespace {

TEST(PresentedScreen, FlushHandsOnTheRowsChangedSinceTheLastFlush) {
    struct Case {
        const char* why;
        std::function<void(PresentedScreen&)> change;
        // Row numbers count from 1 and are expected in ascending order, whatever order the cells
        // were written in.
        std::vector<int> changedRows;
    };
    const Case kCases[] = {
        {"one cell",
         [](PresentedScreen& s) {
             s.PutCell(3, 80, Cell{'a', 0x07});
         },
         {3}},
        {"cells of two rows",
         [](PresentedScreen& s) {
             // Row 5 is written before row 2, yet the flush has to report 2 first.
             s.PutCell(5, 1, Cell{'a', 0x07});
             s.PutCell(2, 1, Cell{'b', 0x07});
         },
         {2, 5}},
        {"a new colour alone",
         [](PresentedScreen& s) {
             // A blank cell already holds a space, so only the attribute differs; comparing
             // characters alone would miss this change.
             s.PutCell(4, 1, Cell{' ', 0x1F});
         },
         {4}},
        {"a cell as it is", [](PresentedScreen& s) { s.PutCell(3, 1, Cell{}); }, {}},
        {"outside the grid",
         [](PresentedScreen& s) {
             // The default grid is 25 rows by 80 columns, so each of these is one step past an
             // edge. Such writes are dropped, not clamped: a clamped one would mark row 25 or row
             // 1.
             s.PutCell(26, 1, Cell{'a', 0x07});
             s.PutCell(1, 81, Cell{'a', 0x07});
             s.PutCell(0, 1, Cell{'a', 0x07});
         },
         {}},
        {"blanked rows, clipped", [](PresentedScreen& s) { s.BlankRows(24, 30, 0x07); }, {24, 25}},
        {"a scroll", [](PresentedScreen& s) { s.ScrollUp(2, 4, 0x07); }, {2, 3, 4}},
        {"the cursor alone",
         [](PresentedScreen& s) {
             // Cursor state belongs to no row, so it must not mark even row 10, where the cursor
             // now stands.
             s.SetCursor(10, 10);
             s.SetCursorVisible(false);
             s.SetCursorShape(CursorShape::HalfBlock);
         },
         {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordingPresenter presenter;
        PresentedScreen screen(&presenter);
        // A new screen starts with every row marked. Without this flush the next one would report
        // all 25 rows and hide what the case changed.
        screen.Flush();
        EXPECT_EQ(presenter.changedRows.size(), 25u) << "the first flush shows every row";
        c.change(screen);
        screen.Flush();
        EXPECT_EQ(presenter.changedRows, c.changedRows);
        screen.Flush();
        EXPECT_EQ(presenter.changedRows, std::vector<int>{}) << "a row is shown once";
        // Three flushes give three presents, the last with no changed row: a flush always calls
        // the presenter, which lets a change of the cursor alone get through.
        EXPECT_EQ(presenter.presents, 3);
    }
}

TEST(PresentedScreen, ScrollsAndBellsReachThePresenterAsTheyHappen) {
    RecordingPresenter presenter;
    PresentedScreen screen(&presenter, 25, 40);
    screen.PutCell(3, 1, Cell{'x', 0x07});
    // Rows 2 to 24 move up one, taking the x from row 3 to row 2, and row 24 is blanked with
    // attribute 1Fh. The later scroll of rows 5 to 6 touches neither.
    screen.ScrollUp(1, 24, 0x1F);
    screen.Bell();
    screen.ScrollUp(5, 6, 0x07);
    EXPECT_EQ(presenter.scrolls,
              (std::vector<RecordingPresenter::Scroll>{{1, 24, 0x1F}, {5, 6, 0x07}}));
    EXPECT_EQ(presenter.bells, 1);
    EXPECT_EQ(presenter.presents, 0) << "nothing is shown before the flush";
    EXPECT_EQ(screen.CellAt(2, 1), (Cell{'x', 0x07}));
    EXPECT_EQ(screen.CellAt(24, 1), (Cell{' ', 0x1F}));
    EXPECT_EQ(screen.CellAt(3, 1), (Cell{' ', 0x07}));
}

// A display change reaches the presenter, and the grid follows at once with what was written
// since the last flush, then marked shown.
TEST(PresentedScreen, DisplayChangeIsPresentedAtOnce) {
    for (DisplayChange change : {DisplayChange::Resized, DisplayChange::Continued}) {
        SCOPED_TRACE(static_cast<int>(change));
        RecordingPresenter presenter;
        PresentedScreen screen(&presenter);
        // This makes present number one and clears the marks, leaving row 7 as the only row for
        // the display change to show.
        screen.Flush();
        screen.PutCell(7, 1, Cell{'a', 0x07});
        screen.DisplayChanged(change);
        EXPECT_EQ(presenter.displayChanges,
                  (std::vector<RecordingPresenter::DisplayChangeSeen>{{change, 1}}));
        EXPECT_EQ(presenter.presents, 2) << "presented at once, after the change";
        EXPECT_EQ(presenter.changedRows, std::vector<int>{7});
        screen.Flush();
        EXPECT_EQ(presenter.changedRows, std::vector<int>{}) << "the change's present showed it";
    }
}

TEST(PresentedScreen, WithoutAPresenterTheGridIsTheWholeScreen) {
    PresentedScreen screen(nullptr, 2, 10);
    screen.PutCell(2, 10, Cell{'z', 0x0C});
    // Unlike a cell outside the grid, a cursor position outside it is clamped: 3, 11 becomes 2,
    // 10.
    screen.SetCursor(3, 11);
    screen.Bell();
    screen.Flush();
    EXPECT_EQ(screen.Rows(), 2);
    EXPECT_EQ(screen.Columns(), 10);
    EXPECT_EQ(screen.CellAt(2, 10), (Cell{'z', 0x0C}));
    EXPECT_EQ(screen.Grid().CursorRow(), 2) << "the cursor stays on the grid";
    EXPECT_EQ(screen.Grid().CursorColumn(), 10);
    EXPECT_FALSE(screen.Grid().RowChanged(2)) << "a flush marks the rows shown";
}

}  // namespace
