// The console tests' presenter.
#include "fakes/recording_presenter.h"

// Counts each present and keeps only the last one's changed rows, numbered from 1.
void RecordingPresenter::Present(const MemoryScreen& grid) {
    ++presents;
    changedRows.clear();
    for (int row = 1; row <= grid.Rows(); ++row) {
        if (grid.RowChanged(row)) {
            changedRows.push_back(row);
        }
    }
}
