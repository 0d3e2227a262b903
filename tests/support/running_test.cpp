// Files named after the running test and this process, so that tests run side by side do not
// meet.
#include "support/running_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

std::string TestFile(const char* name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "tvrnk-" + test->name() + "-" + std::to_string(getpid()) + "-" +
           name;
}
