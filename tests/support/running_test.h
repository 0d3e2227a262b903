// Files named after the running GoogleTest test, for tests that hand the program a file outside
// its directory.
#pragma once

#include <string>

// A path for a file of the running test's own, outside the program's directory.
std::string TestFile(const char* name);
