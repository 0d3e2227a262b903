// How a text item ends, and the print zones: an item ended by a comma goes on at the start of
// the next 14-column zone.
#pragma once

enum class Ending { NextZone, SameLine, LineEnd };

inline constexpr int kZoneWidth = 14;

// The blanks from column col0 (counted from 0) to the start of the next zone.
constexpr int BlanksToNextZone(int col0) { return kZoneWidth - col0 % kZoneWidth; }
