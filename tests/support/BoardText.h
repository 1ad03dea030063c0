// A board drawn as text in a test: rows of level-file characters (w wall,
// b box, a aim, g box on an aim, p player, space floor, z u i o one-way
// tiles), the top row first. Cells the rows leave out are `outside`.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/LevelFile.h"

#include <string>
#include <vector>

namespace tamblox {

inline BoardCells BoardFromRows(const std::vector<std::string>& rows, CellCode outside = ceFloor)
{
    BoardCells cells;
    cells.fill(outside);
    for (std::size_t r = 0; r < rows.size() && r < std::size_t(BoardRows); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < std::size_t(BoardColumns); ++c)
            cells[std::size_t(CellIndex(int(c), int(r)))] = CellFromChar(rows[r][c]);
    return cells;
}

} // namespace tamblox
