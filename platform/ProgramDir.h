// The directory of the running program, where both programs find their data.
#pragma once

#include <string>

namespace tamblox {

// The directory part of the running program's path, ending in "/".
std::string ProgramDirectory();

// The directory the programs read their data from and write their files
// to, ending in "/": the user's copy that the start script names in
// QUORVANE_TAMBLOX_DATA (taken only when it is an absolute path of a
// directory that holds the start script's record of the copy, ".shipped"),
// else the program's own directory.
std::string DataDirectory();

// The environment variable by which the editor's test play names its
// temporary level to the game: a win there is not kept in the records.
inline constexpr const char* TestLevelVariable = "QUORVANE_TAMBLOX_TEST_LEVEL";

} // namespace tamblox
