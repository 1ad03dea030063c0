// The directory of the running program, where both programs find their data.
#pragma once

#include <string>

namespace tamblox {

// The directory part of the running program's path, ending in "/".
std::string ProgramDirectory();

} // namespace tamblox
