// The point control file POINTS.CTL: one line per registered point, the user's name and the
// full path of the user's hold flow file.
#pragma once

#include "console/console.h"
#include "console/text.h"
#include "registration/hold_location.h"

// Shows "Adding to POINTS.CTL...", appends userName,HOLDPATH and CR LF to POINTS.CTL in the
// current directory and shows "Done"; a failure of the file is the channel's run-time error.
void AppendPointEntry(Console& console, const Text& userName, const HoldLocation& hold);

// Puts POINTS.CTL back from the journal of a run that died while it appended, before the dialogue.
void RecoverPointsFile(Console& console);
