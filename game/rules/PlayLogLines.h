// The lines of a play log: the level file's name, then one move word a line.
#pragma once

#include "TextLines.h"

#include <string>

namespace tamblox {

// The name of a path without its directory.
std::string FileNameOf(const std::string& path);

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog);

} // namespace tamblox
