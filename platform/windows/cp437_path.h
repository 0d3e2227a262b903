// Paths as the program holds them, in code page 437, turned into the UTF-16 the W functions take.
#pragma once

#include <string>
#include <string_view>

// Bytes below 80h are ASCII and stay as they are; those from 80h on become the character of
// their code page 437 glyph.
std::wstring Cp437PathToWide(std::string_view path);
