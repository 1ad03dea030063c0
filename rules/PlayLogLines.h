// The lines of a play log: the level file's name, then one move word a line.
#pragma once

#include "levelfile/TextLines.h"

#include <string>

namespace tamblox {

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog);

} // namespace tamblox
