// What a check of a level is asked and answers: its limits, the verdict
// and what comes with it.
#pragma once

#include "levelfile/CellCode.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblox {

class MemoryBudget; // solver/MemoryBudget.h

// Where a search posts its bounds as they move, for a progress report: the
// fewest moves (or pushes, as optimised) any solution can still take, and
// those of the cheapest solution found so far (0: not known yet). Written
// by the search's thread, read by any.
struct SearchNews {
    std::atomic<int> atLeast{0};
    std::atomic<int> atMost{0};
};

// What a solution is the best in: the fewest moves, with the fewest pushes
// among those; or the fewest pushes, with the fewest moves among those.
enum class Optimise { Moves, Pushes };

struct SolverLimits {
    std::size_t maxStates = 100'000'000;        // positions stored (searched)
    std::chrono::milliseconds maxTime{120'000}; // wall-clock time
    std::size_t maxMemoryBytes = std::size_t(1) << 30;
    // A search that has searched this many positions starts again with a
    // stronger bound in moves, whose table takes a fraction of a second to
    // make (0: with it from the start).
    std::size_t groupBoundAfter = 10'000;
    // Once the check has searched this many positions, the bound of groups
    // takes the tables of regions too (GroupBound::AddRegions), which take
    // one to two seconds to make in an open room (with a box beyond the
    // aims, those of the level with as many boxes as aims), where a box is
    // beyond the aims after three times as many (RegionsLaterBeyond).
    // 0: never.
    std::size_t regionsAfter = 100'000;
    // Once the queue takes more memory than the positions stored, or the
    // search has stored this many positions, an expansion queues only the
    // pushes that rank near the position expanded and comes back for the
    // others when the search gets there: less memory for more time.
    std::size_t partlyAfter = std::size_t(-1);
    // How far above the rank of the position expanded its pushes are
    // queued at once then (the first part of the rank: moves, or pushes).
    std::uint32_t partlyWindow = 2;
    // From how many bytes on (taken by the search, or by all that share its
    // memory together; a quarter of maxMemoryBytes where that is less)
    // such an expansion also asks the bound of groups before it queues a
    // push, rather than when the push comes out: the pushes it raises wait
    // for the position to be expanded again, not in the queue. In a long
    // search that takes a third of the memory, but the bound is asked of
    // three times as many pushes (most pushes it is asked of are raised and
    // never come out): an open room of 14 boxes for 13 aims searched half
    // as many positions in the same time. 0: from the start; -1: never.
    // Where no box is beyond the aims, the bound of groups is asked of
    // every push as it is queued whatever this says (Search::Queue).
    std::size_t groupsFirstAbove = std::size_t(256) << 20;
    // Not a limit but how the search goes: what the solution is the best in.
    Optimise optimise = Optimise::Moves;
    // Searches running at once take their memory from here, so that
    // maxMemoryBytes holds for all of them together (nullptr: for this one).
    MemoryBudget* sharedMemory = nullptr;
    // Where the search posts its bounds (nullptr: nowhere).
    SearchNews* news = nullptr;
};

enum class Verdict {
    Solved,     // a solution optimal in the measure asked for (Optimise)
    // A solution was found (moves, pushes), but a limit was reached before
    // it was proved the cheapest: atLeast and atMost bound the cheapest,
    // limit says which limit.
    Solvable,
    NoSolution, // every reachable position has been searched
    GaveUp,     // a limit was reached first, before any solution was found
    Cancelled,  // the caller asked to stop (moves: the best solution found so far, if any)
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
    std::vector<Direction> moves; // the solution, one move word each (Solved, Solvable)
    int pushes = 0;
    // Positions stored: each one searched (its pushes tried). Those only
    // waiting in the queue are not counted.
    std::size_t states = 0;
    Optimise optimised = Optimise::Moves; // the measure of atLeast and atMost
    // GaveUp and Solvable: the limit reached ("the limit of 20000000
    // states"), and the fewest moves (or pushes) any solution can still
    // take, as far as the search got (also when cancelled).
    std::string limit;
    int atLeast = 0;
    // Solvable (and Cancelled with a solution): the moves (or pushes) of the
    // solution found, not proven the fewest.
    int atMost = 0;
    std::size_t peakBytes = 0; // memory of the search at its largest
    double seconds = 0;
    // When the first solution was found, from the check's start (with
    // moves: Solved, Solvable, Cancelled with one).
    double firstFoundSeconds = 0;
    int firstFoundMoves = 0; // and its moves
};

// The limit a search that gave up reached.
enum class SearchLimit { States, Time, Memory, Pushes };

} // namespace tamblox
