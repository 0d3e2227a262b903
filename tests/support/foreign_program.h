// The program built for another system (Windows, another processor) and run through its runner
// (wine, qemu-user), beside the program built here: the redirected dialogues compared byte for
// byte, and a registration on the console.
#pragma once

#include <string>
#include <vector>

#include "support/pty_session.h"

// Runs each redirected dialogue through the program built here and through foreign (its runner,
// the runner's arguments and the program): the same bytes on standard output, the same exit
// status and the same POINTS.CTL.
void ExpectSameRedirectedDialogues(const std::vector<std::string>& foreign);

// Answers the three questions as Joe with address on the console of session, whose program
// starts within startMs, each once it is shown, up to the confirmation.
void ReachConfirmation(PtySession& session, const char* address, int startMs);

// A whole registration typed on the console of session, whose program starts within startMs: the
// summary in magenta, "Done", the record, and exit status 0.
void ExpectConsoleRegistration(PtySession& session, int startMs);
