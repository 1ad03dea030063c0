// The editor's import of a level in the plain-text notation (the signs of
// PlainNotation.h): a title line, the map lines, and two closing lines,
// read by position.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/TextLines.h"

namespace tamblox {

// The 100 cells of an imported level. Every cell starts as a wall; map lines
// are the lines 1 to n - 3 of n lines (never the first or the last two);
// map line k gives row k - 1, its m-th character column m - 1 by
// CellFromPlainChar ("+" and anything else unknown: floor), and only the
// top-left 10 by 10 is taken. Never fails.
BoardCells ReadPlainBoard(const TextLines& lines);

} // namespace tamblox
