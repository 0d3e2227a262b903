// The terminal model's faults as GoogleTest failures, for the unit tests that play bytes on it:
// the test goes on, and the failure keeps the traces of the cases around it.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

// The reporter a unit test gives the terminal model.
inline void AddModelFailure(std::string_view what) { ADD_FAILURE() << "terminal model: " << what; }
