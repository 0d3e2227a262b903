/*
 * Looks NO_COLOR up in the environment on each call, caching nothing.
 */
#include "platform/colour_choice.h"

#include <cstdlib>

bool ColoursWanted() {
    const char* noColor = std::getenv("NO_COLOR");
    return noColor == nullptr || *noColor == '\0';
}
