// Reading a key or a byte of redirected input: what was written so far is shown on the screen
// and handed on to standard output first, since the read may wait for the operator. The console
// flushes the screen and the output before a read here and nowhere else.
#pragma once

#include "console/console.h"

// Shows the screen and reads the next key event, waiting for one.
KeyEvent ShowAndReadKey(Console& console);

// Shows the screen; true when a key event is waiting or comes within timeoutMs, negative for no
// limit (the wait sleeps in the kernel).
bool ShowAndPollKey(Console& console, int timeoutMs);

// Shows the screen and reads one byte of redirected standard input, or -1 at its end. A 1Ah
// byte is the end of the input, as the end-of-file mark of a DOS text file: nothing after it is
// read. The break key, meanwhile (Ctrl-C at the terminal in scripted use), gives kInputBreak.
int ShowAndReadInputByte(Console& console);
