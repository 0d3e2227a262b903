// Whether the run is a job that a shell with job control can stop and continue.
#pragma once

// True when the program has a controlling terminal and does not lead its session, SIGTSTP was
// not ignored at start, and its process group is not orphaned: the first ancestor outside the
// group is in the same session, the shell that continues it after a stop.
bool RunCanBeStopped();
