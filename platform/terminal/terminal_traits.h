// What a terminal's name (TERM) tells about the way it shows the screen.
#pragma once

#include <string_view>

// Whether erased cells take the current background colour (bce). GNU screen by default does not
// (its names screen, screen-*, screen.*, unless they name a bce variant); the others do, tmux too.
bool ErasesInBackgroundColour(std::string_view term);
