// Appending the point's line to POINTS.CTL. (Stand-in until the append channel is built.)
#include "registration/point_entry.h"

#include "console/screen_output.h"

void AppendPointEntry(Console& console, const Text&, const HoldLocation&) {
    PrintText(console, "", Ending::LineEnd);
    PrintText(console, "Adding to POINTS.CTL...", Ending::SameLine);
    PrintText(console, "Done", Ending::LineEnd);
    PrintText(console, "", Ending::LineEnd);
}
