// The presenter of the console tests' screen: it shows nothing, and records what it was given to
// show, so that a test sees what reached the display and when.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/screen_presenter.h"

class RecordingPresenter final : public ScreenPresenter {
public:
    struct DisplayChangeSeen {
        DisplayChange change;
        int presentsBefore;

        friend bool operator==(const DisplayChangeSeen&, const DisplayChangeSeen&) = default;
    };

    struct Scroll {
        int top;
        int bottom;
        std::uint8_t attribute;

        friend bool operator==(const Scroll&, const Scroll&) = default;
    };

    void Scrolled(int top, int bottom, std::uint8_t attribute) override {
        scrolls.push_back(Scroll{top, bottom, attribute});
    }
    void Bell() override { ++bells; }
    // Notes the change with the presents made before it.
    void DisplayChanged(DisplayChange change) override {
        displayChanges.push_back(DisplayChangeSeen{change, presents});
    }
    // Counts the present and notes the rows the grid marked changed.
    void Present(const MemoryScreen& grid) override;

    int bells = 0;
    int presents = 0;
    std::vector<Scroll> scrolls;   // in order, over the whole run
    std::vector<int> changedRows;  // the rows marked changed at the last present, top down
    std::vector<DisplayChangeSeen> displayChanges;  // in order, over the whole run
};
