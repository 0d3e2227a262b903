// Appending the point's line to POINTS.CTL.
#include "registration/point_entry.h"

#include "console/file_channel.h"
#include "console/screen_output.h"
#include "console/text_services.h"

namespace {

constexpr char kPointsFile[] = "POINTS.CTL";
constexpr int kPointsChannel = 1;

}  // namespace

void AppendPointEntry(Console& console, const Text& userName, const HoldLocation& hold) {
    PrintText(console, "", Ending::LineEnd);
    PrintText(console, "Adding to POINTS.CTL...", Ending::SameLine);
    // Joined before the file is opened, so that no failure can come between the line's parts.
    Text holdPath = JoinText(UpperCase(hold.holdDir), hold.holdFile);
    OpenForAppend(console.channels, console.files, console.process, kPointsFile, kPointsChannel);
    SelectChannel(console.channels, kPointsChannel);
    PrintText(console, userName, Ending::SameLine);
    PrintText(console, ",", Ending::SameLine);
    PrintText(console, holdPath, Ending::LineEnd);
    CloseChannel(console.channels, console.files, console.process, kPointsChannel);
    PrintText(console, "Done", Ending::LineEnd);
    PrintText(console, "", Ending::LineEnd);
}

void RecoverPointsFile(Console& console) {
    RecoverAppend(console.channels, console.files, console.process, kPointsFile);
}
