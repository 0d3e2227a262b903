// Texts: byte strings in the console's code page, 0 to 32,767 bytes, without a terminator.
#pragma once

#include <cstddef>
#include <string>

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;
