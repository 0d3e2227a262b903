// Writing bytes whole to a Windows handle: the one loop of the Windows layer.
#pragma once

#include <windows.h>

#include <string_view>

// Writes bytes to handle whole, in as many WriteFile calls as the handle takes them; false when
// there is no handle or it takes no more (a gone reader, a full disk), with GetLastError() telling
// why where the system refused.
bool WriteAll(HANDLE handle, std::string_view bytes);
