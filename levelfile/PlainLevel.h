// The common plain-text notation of box-pushing levels, as the editor's
// import reads it: a title line, the map lines, and two closing lines.
//
//   #  wall      $  box        *  box on an aim
//   .  aim       @  player     space and anything else: floor
//
// "+" (the player on an aim) has no cell code and becomes floor.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/TextLines.h"

namespace tamblox {

// Cell code of a map character by the import table.
CellCode CellFromPlainChar(char c);

// The 100 cells of an imported level. Every cell starts as a wall; map lines
// are the lines 1 to n - 3 of n lines (never the first or the last two);
// map line k gives row k - 1, its m-th character column m - 1, and only the
// top-left 10 by 10 is taken. Never fails.
BoardCells ReadPlainBoard(const TextLines& lines);

} // namespace tamblox
