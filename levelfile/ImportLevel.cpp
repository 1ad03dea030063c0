#include "levelfile/ImportLevel.h"

#include "levelfile/PlainNotation.h"

namespace tamblox {

BoardCells ReadPlainBoard(const TextLines& lines)
{
    BoardCells cells;
    cells.fill(ceWall);
    // Lines 1 .. n-3: the last two lines of a file are never map lines.
    for (std::size_t i = 1; i + 2 < lines.size() && i <= std::size_t(BoardRows); ++i) {
        const std::string& line = lines[i];
        const int row = int(i) - 1;
        for (std::size_t column = 0; column < line.size() && column < std::size_t(BoardColumns); ++column)
            cells[CellIndex(int(column), row)] = CellFromPlainChar(line[column]);
    }
    return cells;
}

} // namespace tamblox
