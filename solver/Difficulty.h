// How hard a level is, as one number, stated here and nowhere else: from
// the fewest moves and pushes, the times the best solution changes from one
// box to another, and how easily a player gets stuck on the way (the share
// of the pushes at hand that lead to a position that can no longer be won).
#pragma once

#include "levelfile/CellCode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tamblox {

struct DifficultyParts {
    int moves = 0;
    int pushes = 0;
    int boxChanges = 0;
    double stuckShare = 0; // 0 to 1
};

// The pushes count in full, the steps between them a quarter, each change
// of box four pushes; the whole grows with the share of pushes that get the
// player stuck (doubled at a share of one in four). Ten is about a level
// that a player of the genre solves in a few minutes.
double DifficultyOf(const DifficultyParts& parts);

// A level measured by the search back from its solved position: the parts
// of one best solution from its start. Nothing where the level has more
// boxes than aims, more than 64 cells that are no wall, or cannot be won
// within maxPositions positions of the search.
struct LevelMeasure {
    DifficultyParts parts;
    double difficulty = 0;
    std::vector<Direction> solution;
    bool exact = true; // every winnable position was searched (the stuck share is exact)
    std::size_t positions = 0;
};
std::optional<LevelMeasure> MeasureLevel(const BoardCells& cells, std::size_t maxPositions);

// "moves 112, pushes 41, box changes 9, stuck 23 %, difficulty 18.4"
std::string DescribeMeasure(const LevelMeasure& measure);

} // namespace tamblox
