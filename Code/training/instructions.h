// The built-in instructions shown in the instructions panel until a library is chosen.
#pragma once

#include <string>
#include <vector>

namespace glancework {

const std::vector<std::string>& builtInInstructions();

} // namespace glancework
