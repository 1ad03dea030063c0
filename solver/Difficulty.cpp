/*
 * Rates a level by solving it backwards and weighing what the solution contains. The board is
 * stripped to its ground and closed in around the cells the player can walk to, then a PullSearch
 * runs over it, and the solution it gives from the level's start supplies the parts for the
 * formula. A check that fails on the way gives no measure at all, not a low one.
 */
#include "solver/Difficulty.h"

#include "levelfile/LevelFile.h"
#include "rules/Moves.h"
#include "solver/LevelTables.h"
#include "solver/PullSearch.h"

#include <array>

#include <cmath>
#include <cstdio>

namespace tamblox {

double DifficultyOf(const DifficultyParts& parts)
{
    const double work = parts.pushes + 0.25 * (parts.moves - parts.pushes) + 4.0 * parts.boxChanges;
    // Rounding before the division leaves one decimal. With 60 moves, 20 pushes, 5 box changes and
    // a share of 0.25, work is 20 + 10 + 20 = 50, doubled to 100, which gives 10.0.
    return std::round(work * (1.0 + 4.0 * parts.stuckShare)) / 10.0;
}

std::optional<LevelMeasure> MeasureLevel(const BoardCells& cells, std::size_t maxPositions)
{
    BoardCells ground = cells;
    int boxes = 0, aims = 0;
    // Each code must be counted before GroundUnder replaces it, as the box is gone from it
    // afterwards.
    for (CellCode& c : ground) {
        boxes += HoldsBox(c);
        aims += c == ceAim || c == ceGoal;
        c = GroundUnder(c);
    }
    if (boxes != aims)
        return std::nullopt;
    // Floor the player can never reach (outside the level's walls) is no
    // part of the room.
    const GameBoard board = GameBoardOf(cells);
    if (!board.hasPlayer)
        return std::nullopt;
    // The flood runs over the ground, so boxes do not stop it: a cell behind a box counts as
    // reached.
    std::array<bool, CellCount> reached{};
    std::vector<int> open{CellIndex(board.playerX, board.playerY)};
    reached[std::size_t(open.back())] = true;
    while (!open.empty()) {
        const int cell = open.back();
        open.pop_back();
        for (const Direction d : {dirRight, dirLeft, dirUp, dirDown}) {
            const int next = Step(cell, d);
            if (next >= 0 && !reached[std::size_t(next)] && ground[std::size_t(next)] != ceWall) {
                reached[std::size_t(next)] = true;
                open.push_back(next);
            }
        }
    }
    BoardCells level = cells;
    // Both boards get the same walls, so that the start looked up below fits the ground searched.
    // Only plain floor is filled in; an aim or a box out of reach stays.
    for (int cell = 0; cell < CellCount; ++cell)
        if (!reached[std::size_t(cell)] && level[std::size_t(cell)] == ceFloor)
            ground[std::size_t(cell)] = level[std::size_t(cell)] = ceWall;
    PullSearch search(ground);
    if (!search.Ready())
        return std::nullopt;
    const std::optional<PullPosition> start = search.PositionOf(level);
    if (!start)
        return std::nullopt;
    LevelMeasure measure;
    measure.exact = search.Run(maxPositions);
    measure.positions = search.Positions();
    const std::optional<PullSolution> solution = search.SolutionFrom(*start);
    if (!solution)
        return std::nullopt;
    measure.solution = solution->moves;
    measure.parts = {int(solution->moves.size()), solution->pushes, solution->boxChanges,
                     search.StuckShare(*start, solution->moves)};
    measure.difficulty = DifficultyOf(measure.parts);
    return measure;
}

std::string DescribeMeasure(const LevelMeasure& measure)
{
    char text[160];
    std::snprintf(text, sizeof text, "moves %d, pushes %d, box changes %d, stuck %.0f %%, difficulty %.1f",
                  measure.parts.moves, measure.parts.pushes, measure.parts.boxChanges, 100.0 * measure.parts.stuckShare,
                  measure.difficulty);
    return text;
}

} // namespace tamblox
