// Cell codes, directions and board geometry shared by the game and the editor.
#pragma once

#include <array>
#include <cstdint>

namespace tamblox {

// One byte per board cell. Codes 6..9 exist only in the game's board, while a
// box stands on a one-way tile; they have no character in a level file.
enum CellCode : std::uint8_t {
    cePlayer = 0,
    ceWall = 1,
    ceBox = 2,
    ceAim = 3,
    ceFloor = 4,
    ceGoal = 5,
    ceBoxOnRight = 6,
    ceBoxOnLeft = 7,
    ceBoxOnUp = 8,
    ceBoxOnDown = 9,
    ceOneDirRight = 10,
    ceOneDirLeft = 11,
    ceOneDirUp = 12,
    ceOneDirDown = 13,
};
inline constexpr int CellCodeCount = 14; // the codes 0 .. 13

// Numbered the same wherever directions are numbered: the player's facing and
// the offsets of the one-way codes (tile 10 + d, box on tile 6 + d).
enum Direction : std::uint8_t {
    dirRight = 0,
    dirLeft = 1,
    dirUp = 2,
    dirDown = 3,
};

inline constexpr int BoardColumns = 10;
inline constexpr int BoardRows = 10;
inline constexpr int CellCount = BoardColumns * BoardRows;

// Pixel geometry of the board, used by both programs.
inline constexpr int CellPixels = 40;
inline constexpr int BoardPixels = CellPixels * BoardColumns;
inline constexpr int PictureOffset = 5; // a cell picture's top-left corner inside its cell

// Row by row: column x of row y is element y * 10 + x.
using BoardCells = std::array<CellCode, CellCount>;

constexpr int CellIndex(int column, int row) { return row * BoardColumns + column; }

constexpr bool IsOneWayTile(CellCode c) { return c >= ceOneDirRight && c <= ceOneDirDown; }
constexpr bool IsBoxOnOneWay(CellCode c) { return c >= ceBoxOnRight && c <= ceBoxOnDown; }

constexpr CellCode OneWayTile(Direction d) { return static_cast<CellCode>(int(ceOneDirRight) + int(d)); }
constexpr CellCode BoxOnOneWay(Direction d) { return static_cast<CellCode>(int(ceBoxOnRight) + int(d)); }

// The direction back: right and left, up and down.
constexpr Direction Opposite(Direction d) { return static_cast<Direction>(int(d) ^ 1); }

// Whether a cell holds a box: on floor, on an aim or on a one-way tile.
constexpr bool HoldsBox(CellCode c) { return c == ceBox || c == ceGoal || IsBoxOnOneWay(c); }

// The cell a box placed on this ground becomes: a box on an aim, a box on
// that one-way tile, or a plain box.
constexpr CellCode BoxOn(CellCode ground)
{
    return ground == ceAim ? ceGoal : IsOneWayTile(ground) ? BoxOnOneWay(Direction(ground - ceOneDirRight)) : ceBox;
}

// The ground under a box or the player: what the cell is when they leave.
// Other cells are their own ground.
constexpr CellCode GroundUnder(CellCode c)
{
    return c == ceGoal           ? ceAim
           : IsBoxOnOneWay(c)    ? OneWayTile(Direction(c - ceBoxOnRight))
           : c == ceBox || c == cePlayer ? ceFloor
                                 : c;
}

// The cells along the board's edge made walls, as a designer rounds a level
// with walls.
inline void RoundWithWalls(BoardCells& cells)
{
    for (int row = 0; row < BoardRows; ++row)
        cells[std::size_t(CellIndex(0, row))] = cells[std::size_t(CellIndex(BoardColumns - 1, row))] = ceWall;
    for (int column = 0; column < BoardColumns; ++column)
        cells[std::size_t(CellIndex(column, 0))] = cells[std::size_t(CellIndex(column, BoardRows - 1))] = ceWall;
}

} // namespace tamblox
