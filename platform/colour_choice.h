// The user's choice of colours, by the NO_COLOR convention: a NO_COLOR that is set and not empty
// asks every program for its plain look.
#pragma once

// False when NO_COLOR is set and not empty.
bool ColoursWanted();
