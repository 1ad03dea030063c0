// Levels made hard by their shape: a room built from small pieces (so that
// walls form rooms, corridors, pillars and bays), aims placed in it, then
// the search back from the solved position (PullSearch). The start is the
// position farthest from the win in moves, pushes and then the changes of
// box breaking ties, among those where every box moves and the best
// solution changes box often enough; floor that neither a box nor the
// player ever uses in that solution is walled up, and the room searched
// again, until every cell is used. The same settings give the same level.
#pragma once

#include "levelfile/CellCode.h"
#include "solver/Difficulty.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamblox {

struct PuzzleSettings {
    int boxes = 4;
    int oneWayTiles = 0;     // placed in corridors, along them
    int width = 8;           // the room's area inside the walls round it, at most 8 by 8
    int height = 8;
    int leastFloor = 20;     // cells that are no wall, before the walling up
    int mostFloor = 40;
    int leastBoxChanges = 0; // in the best solution; 0: as many as boxes
    std::size_t maxPositions = 4'000'000; // of the search back
    bool wholeSearch = false; // only rooms whose every winnable position fits
    std::uint32_t seed = 1;
};

struct Puzzle {
    BoardCells cells{}; // as a level file holds them
    LevelMeasure measure;
};

// The level of these settings, or nothing where the seed gave a room that
// does not make one (try the next seed) or `cancel` was set.
std::optional<Puzzle> GeneratePuzzle(const PuzzleSettings& settings, const std::atomic<bool>* cancel = nullptr);

// The difficulty a designer asks for in the editor and of levelgen --boxes:
// about the easiest, the middle and the hardest third of what the
// generator makes for that many boxes.
enum class Grade { Easy, Medium, Hard };
std::optional<Grade> GradeFromWord(const std::string& word); // "easy", "medium", "hard"
const char* GradeWord(Grade grade);
// The settings of such a request, and whether a level made is of its grade.
PuzzleSettings RequestedPuzzle(int boxes, bool oneWayTiles, Grade grade, std::uint32_t seed);
bool IsOfGrade(const Puzzle& puzzle, Grade grade);
// Seed after seed from `first` (wrapping round) until a level of the grade
// is made: its seed and the level; nothing when goOn ends it first.
struct RequestedLevel {
    std::uint32_t seed = 0;
    Puzzle puzzle;
};
std::optional<RequestedLevel> FindRequestedPuzzle(int boxes, bool oneWayTiles, Grade grade, std::uint32_t first,
                                                  const std::atomic<bool>* cancel, const std::function<bool()>& goOn);

} // namespace tamblox
