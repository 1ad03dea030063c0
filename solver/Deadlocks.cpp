// Dead cells and frozen squares: a push after which too few boxes can reach an aim.
#include "solver/Deadlocks.h"

namespace tamblox {

namespace {

// Whether a box is frozen for good in a 2 by 2 square of walls and boxes:
// no box of such a square can ever move, whatever the tiles around it.
// Adds the boxes of the squares around `cell` that lie off an aim and on
// an aim.
void FrozenSquares(const LevelTables& level, const Position& position, int cell, CellSet& frozenOff,
                   CellSet& frozenOn)
{
    const int cx = cell % BoardColumns, cy = cell / BoardColumns;
    auto blocked = [&](int x, int y) {
        if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
            return true; // beyond the edge nothing moves either
        const int c = CellIndex(x, y);
        return level.cells[std::size_t(c)] == ceWall || HasBox(position, c);
    };
    for (int ox = -1; ox <= 0; ++ox)
        for (int oy = -1; oy <= 0; ++oy) {
            const int x0 = cx + ox, y0 = cy + oy;
            if (!(blocked(x0, y0) && blocked(x0 + 1, y0) && blocked(x0, y0 + 1) && blocked(x0 + 1, y0 + 1)))
                continue;
            for (int dx = 0; dx <= 1; ++dx)
                for (int dy = 0; dy <= 1; ++dy) {
                    const int x = x0 + dx, y = y0 + dy;
                    if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
                        continue;
                    const int c = CellIndex(x, y);
                    if (!HasBox(position, c))
                        continue;
                    if (level.cells[std::size_t(c)] == ceAim)
                        frozenOn.Set(c);
                    else
                        frozenOff.Set(c);
                }
        }
}

} // namespace

bool TooFewBoxesLeft(const LevelTables& level, const Position& next, int to)
{
    CellSet frozenOff, frozenOn;
    FrozenSquares(level, next, to, frozenOff, frozenOn);
    const bool frozen = !frozenOff.Empty() || !frozenOn.Empty();
    if (!frozen && level.toAim[std::size_t(to)] != Unreachable)
        return false;
    CellSet useless = level.dead;
    useless.lo |= frozenOff.lo | frozenOn.lo;
    useless.hi |= frozenOff.hi | frozenOn.hi;
    const int available = level.boxCount - CountBoxes(next, useless);
    const int needed = level.aimCount - CountBoxes(next, frozenOn);
    return available < needed;
}

} // namespace tamblox
