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

// Whether the terminal of session takes keys raw, neither echoed nor held for a line. Wine's
// console puts the terminal in raw mode from a thread of its own, which the program's first wait
// on the console input starts before the first screen is drawn but cannot wait for; keys typed
// before that thread has run are echoed and held for a line by the terminal itself, on a busy
// machine even after the first screen shows. So keys wait for it too.
bool TakesKeysRaw(const PtySession& session);

// The first screen shows the name question, and the terminal takes keys raw.
bool ReachNameQuestion(PtySession& session);

// Answers the three questions as Joe with address on the console of session, each once it is
// shown, up to the confirmation.
void ReachConfirmation(PtySession& session, const char* address);

// A whole registration typed on the console of session: the summary in magenta, "Done", the
// record, and exit status 0.
void ExpectConsoleRegistration(PtySession& session);
