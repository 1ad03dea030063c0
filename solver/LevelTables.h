// The level as the search sees it: walls, floor, aims and one-way tiles
// that never change, and the tables read in every position (the player's
// steps and walks, the pushes the rules could ever allow, push distances,
// dead cells).
#pragma once

#include "levelfile/CellCode.h"
#include "rules/Moves.h"
#include "solver/Matching.h"
#include "solver/Position.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblox {

// The cell one step from `cell` in direction d, or -1 beyond the board.
inline int Step(int cell, Direction d)
{
    const int x = cell % BoardColumns + DeltaX(d), y = cell / BoardColumns + DeltaY(d);
    if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
        return -1;
    return CellIndex(x, y);
}

inline constexpr std::int16_t Unreachable = Matching::Unreachable;
inline constexpr std::uint8_t FarAway = 0xFF; // no walk at all
inline constexpr int MaxMatchedAims = Matching::MaxRows;

struct LevelTables {
    BoardCells cells{}; // walls, floor, aims and one-way tiles only
    CellSet aims;
    CellSet dead; // no box on such a cell can ever reach an aim
    int aimCount = 0;
    int boxCount = 0;
    // Whether the rules could ever let a box on a cell be pushed in a
    // direction: when no other box were in the way and the player stood
    // behind it on any cell that is no wall. Every real push is one of
    // these. Asked of the rules' own move check on a board with that one box.
    std::array<std::array<bool, 4>, CellCount> canEverPush{};
    std::array<std::int16_t, CellCount> toAim{}; // PushDistances to any aim
    // PushDistances to each aim, when there are few enough aims to match
    // boxes to them in every position.
    AimDistances toEachAim;
    // Where a step of the player leads when no box is in the way, as
    // CheckMove allows it on the board without boxes; -1 where it does not.
    // With boxes a step is the same unless its target holds a box.
    std::array<std::array<std::int8_t, 4>, CellCount> step{};
    // The cells from which such a step in each direction is allowed, for
    // walks taken a layer at a time.
    std::array<CellSet, 4> stepsFrom{};
    // The same backwards: the cell from which a step in a direction leads
    // here, or -1.
    std::array<std::array<std::int8_t, 4>, CellCount> stepInto{};
    // The fewest steps of the player between two cells, boxes left out.
    std::array<std::array<std::uint8_t, CellCount>, CellCount> walk{};
    // Whether a box on a cell may ever be pushed in a direction
    // (canEverPush) onto a cell from which a win is still possible: onto a
    // live cell, or anywhere when there are more boxes than aims.
    std::array<std::array<bool, 4>, CellCount> usefulPush{};
    // Whether such a push brings the box nearer to some aim by push
    // distances. A push that is not nearer to any aim leaves the cheapest
    // matching where it was.
    std::array<std::array<bool, 4>, CellCount> nearerPush{};
};

// The level as the game reads it, the player placed on the last player cell
// (or on playerCell when it is 0 or more): its tables and the start
// position. False, and the reason, for a level that cannot be played;
// otherwise `remark` says when the game counts the level as won at the
// first push against a box.
bool MakeLevelTables(const BoardCells& cells, int playerCell, LevelTables& level, Position& start, std::string& remark);

// The level with the cells of the boxes of `boxes` as its aims (and no
// others), its tables made anew; false where a box stands on a one-way
// tile, which cannot be an aim.
bool LevelAimedAt(const LevelTables& level, const Position& boxes, LevelTables& aimed);

// The board as the rules see it: the boxes of the position put back onto
// their cells.
// The board the rules play on: the static cells (ground) with a box on each
// cell that forEachBox hands to the function it is given (a box on an aim
// becomes a goal, on a one-way tile that tile's box code).
template <typename ForEachBoxCell>
BoardCells BoardWithBoxes(const BoardCells& ground, ForEachBoxCell forEachBox)
{
    BoardCells board = ground;
    forEachBox([&](int cell) { board[std::size_t(cell)] = BoxOn(ground[std::size_t(cell)]); });
    return board;
}
// That board for a position of the search.
inline BoardCells BoardOf(const LevelTables& level, const Position& position)
{
    return BoardWithBoxes(level.cells, [&](const auto& put) { ForEachBox(position, put); });
}

// Whether the rules let a box on `from` be pushed in direction d on the
// board `cells` (walls, floor, aims and one-way tiles only) holding that one
// box, the player standing behind it: CheckMove and PushBoxCells asked.
bool RulesPushOneBox(const BoardCells& cells, int from, Direction d);

// The player's shortest walks from one cell among the boxes of a position
// (no pushes): the distance of every cell, -1 where the player cannot go,
// and the direction of the last step into each cell.
struct Walks {
    std::array<std::int16_t, CellCount> distance;
    std::array<std::uint8_t, CellCount> via;
};
void Walk(const LevelTables& level, const Position& boxes, int from, Walks& walks);
// The steps of the shortest walk that `walks` found to `to`, added to
// `moves`.
void AppendWalk(const Walks& walks, int to, std::vector<Direction>& moves);
// The distances alone, the same as Walk's, found a layer at a time for all
// the cells of the layer at once.
void WalkDistances(const LevelTables& level, const Position& boxes, int from,
                   std::array<std::int16_t, CellCount>& distance);

// A walk layer by layer from one cell: each cell's distance (-1 where the
// walk has not come) and the cells in the order the walk reaches them.
struct Layers {
    std::array<std::int16_t, CellCount> distance;
    std::array<int, CellCount> order;
    std::size_t next = 0, reached = 0;
    explicit Layers(int from)
    {
        distance.fill(-1);
        Reach(from, 0);
    }
    bool Done() const { return next == reached; }
    int Next() { return order[next++]; }
    void Reach(int cell, int steps)
    {
        distance[std::size_t(cell)] = std::int16_t(steps);
        order[reached++] = cell;
    }
};

} // namespace tamblox
