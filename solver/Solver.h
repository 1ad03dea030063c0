// The level checker: is a level solvable, and how well? A search over the
// game's own move rules, so that one-way tiles and boxes on them behave
// exactly as in play and every solution found replays in the game.
#pragma once

#include "levelfile/CellCode.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tamblox {

class MemoryBudget; // solver/Batch.h

// What a solution is the best in: the fewest moves, with the fewest pushes
// among those; or the fewest pushes, with the fewest moves among those.
enum class Optimise { Moves, Pushes };

struct SolverLimits {
    std::size_t maxStates = 20'000'000;         // positions stored (searched)
    std::chrono::milliseconds maxTime{120'000}; // wall-clock time
    std::size_t maxMemoryBytes = std::size_t(1) << 30;
    // A search that has searched this many positions starts again with a
    // stronger bound in moves, whose table takes a fraction of a second to
    // make (0: with it from the start).
    std::size_t groupBoundAfter = 10'000;
    // Once the queue takes more memory than the positions stored, or the
    // search has stored this many positions, an expansion queues only the
    // pushes that rank near the position expanded and comes back for the
    // others when the search gets there: less memory for more time.
    std::size_t partlyAfter = std::size_t(-1);
    // How far above the rank of the position expanded its pushes are
    // queued at once then (the first part of the rank: moves, or pushes).
    std::uint32_t partlyWindow = 2;
    // From how many bytes on (taken by the search, or by all that share its
    // memory together) such an expansion also asks the bound of groups
    // before it queues a push, rather than when the push comes out: the
    // pushes it raises wait for the position to be expanded again, not in
    // the queue. 0: from the start; -1: never.
    std::size_t groupsFirstAbove = 0;
    // Not a limit but how the search goes: what the solution is the best in.
    Optimise optimise = Optimise::Moves;
    // Searches running at once take their memory from here, so that
    // maxMemoryBytes holds for all of them together (nullptr: for this one).
    MemoryBudget* sharedMemory = nullptr;
};

enum class Verdict {
    Solved,     // a solution optimal in the measure asked for (Optimise)
    NoSolution, // every reachable position has been searched
    GaveUp,     // a limit was reached first
    Cancelled,  // the caller asked to stop
    Invalid,    // the level cannot be played as it stands (see problem)
};

struct SolveResult {
    Verdict verdict = Verdict::NoSolution;
    // Invalid: what is wrong ("3 boxes for 4 aims"). Solved: a remark on a
    // level the game counts as won at the first push, or empty.
    std::string problem;
    // NoSolution: why, as a sentence: the simplest reason that could be
    // proven (solver/WhyNot.h), else that every position was searched.
    std::string reason;
    std::vector<Direction> moves; // the solution, one move word each
    int pushes = 0;
    // Positions stored: each one searched (its pushes tried). Those only
    // waiting in the queue are not counted.
    std::size_t states = 0;
    Optimise optimised = Optimise::Moves; // the measure of atLeast and atMost
    // GaveUp: the limit reached ("the limit of 20000000 states"), and the
    // fewest moves (or pushes) any solution can still take, as far as the
    // search got.
    std::string limit;
    int atLeast = 0;
    // GaveUp: the moves (or pushes) of a solution found on the way, not
    // proven the fewest (0: none found).
    int atMost = 0;
    std::size_t peakBytes = 0; // memory of the search at its largest
    double seconds = 0;
};

// The cells of a level as a level file holds them (player cells as
// cePlayer, as ReadBoardRows gives them; the editor's grid is the same).
//
// Structural checks come first: no player or fewer boxes than aims give
// Invalid at once. With several player cells the game starts from the last
// one, and so does the check; `problem` says so. A level without an uncovered aim
// (no aim at all, or every aim already under a box) is won in the game by
// the first push against a box that is not on the board's edge in that
// direction; the search finds the shortest way to that push and says so in
// `problem`.
//
// progress is called now and then with the number of positions stored; a
// set cancel flag ends the search with Cancelled. Both may be used from
// another thread than the caller's.
SolveResult SolveLevel(const BoardCells& cells, const SolverLimits& limits = {},
                       const std::atomic<bool>* cancel = nullptr,
                       const std::function<void(std::size_t states)>& progress = {});

// The same from a position in play: the board as the game holds it (boxes
// on one-way tiles as codes 6..9, no player cell) and the player's cell,
// which may be any cell the player can stand on: floor, aim or one-way
// tile. playerCell -1: the board's own player cell, as SolveLevel.
SolveResult SolvePosition(const BoardCells& board, int playerCell, const SolverLimits& limits = {},
                          const std::atomic<bool>* cancel = nullptr,
                          const std::function<void(std::size_t states)>& progress = {});

// The limits of a check a person waits for (the editor's Check level, the
// game's hint): the default ones, with ten minutes of time.
SolverLimits InteractiveLimits();

// The answer in one sentence for a person: "Solvable in 53 moves (12
// pushes).", "This level cannot be solved: 3 boxes for 4 aims.", "No solution
// exists.", "Gave up after 20000000 states (the limit of 20000000 states);
// every solution takes at least 41 moves; one of 46 moves was found."
// Optimised for pushes: "Solvable in 12 pushes (55 moves).", "... at least
// 11 pushes ...".
std::string VerdictText(const SolveResult& result);
// The answer optimised for moves, naming the one optimised for pushes too
// where it needs fewer pushes: "Solvable in 44 moves (14 pushes); in 13
// pushes at best with 50 moves."
std::string VerdictText(const SolveResult& byMoves, const SolveResult& byPushes);

// "Checking the level: 120000 positions searched, 450000 a second", for a
// progress report after `seconds`.
std::string ProgressText(std::size_t states, double seconds);

} // namespace tamblox
