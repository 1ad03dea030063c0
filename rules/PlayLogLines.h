// The lines of a play log: the level file's name, then one move word a line.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/TextLines.h"

#include <optional>
#include <string>
#include <vector>

namespace tamblox {

// The name a log gives its level file: the name without its directory, or
// "packs/NAME/FILE" for a level in a folder of packs/ (a pack's or a
// collection's), which the replay finds there in the data directory.
std::string PlayLogLevelName(const std::string& levelFile);
// The lines a log is saved as: that name, then the move words.
TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog);
// The move words of moves, as a move log holds them.
TextLines MoveWords(const std::vector<Direction>& moves);

// The pause after each line of a replay, and between the moves of a
// solution shown, in milliseconds.
inline constexpr int ReplayPauseMilliseconds = 300;

// A play log as it is replayed.
struct PlayLog {
    std::string levelName;           // line 0: a level file in the program's directory, or in packs/NAME/
    bool namesALevelOfOurs = false;  // false when the name reaches into another directory
    // One entry a line after the first: its move, or nothing for a line that
    // is no move word (which makes no step but takes its pause all the same).
    std::vector<std::optional<Direction>> moves;
};
// Throws PlatformError with the list-index text when the log has no line.
PlayLog ReadPlayLog(const TextLines& lines);

} // namespace tamblox
