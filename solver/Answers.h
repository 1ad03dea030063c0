// The checker's answers in words, for a person.
#pragma once

#include "solver/SolverTypes.h"

#include <cstddef>
#include <string>

namespace tamblox {

// The answer in one sentence for a person: "Solvable in 53 moves (12
// pushes).", "This level cannot be solved: 3 boxes for 4 aims.", "No solution
// exists.", "Gave up after 20,000,000 states (the limit of 20000000 states);
// every solution takes at least 41 moves.", and where a solution was found
// but not proved the cheapest: "Solvable: a solution of 62 moves (20
// pushes) was found; the fewest moves are not proved: at least 46, at most
// 62 (the search stopped after 15,800,000 states at the memory limit of
// 1024 MB)."; where the bound from below came to that solution before
// the proof of the fewest pushes among those: "Solvable in 52 moves (20
// pushes); no solution has fewer moves, but one of as many with fewer
// pushes is not ruled out (the search stopped after ...)."
// Optimised for pushes: "Solvable in 12 pushes (55 moves).", "... at least
// 11 pushes ...".
std::string VerdictText(const SolveResult& result);
// The answer optimised for moves, naming the one optimised for pushes too
// where it needs fewer pushes: "Solvable in 44 moves (14 pushes); in 13
// pushes at best with 50 moves."
std::string VerdictText(const SolveResult& byMoves, const SolveResult& byPushes);

// "Checking the level: 120,000 positions searched, 450,000 a second", for a
// progress report after `seconds`; with the bounds where known: "...; the
// fewest moves: at least 46, at most 62" (0: not known).
std::string ProgressText(std::size_t states, double seconds, int atLeast = 0, int atMost = 0,
                         Optimise optimise = Optimise::Moves);

// The limit a search gave up at, as the answer names it: "the limit of
// 20000000 states", "the time limit of 120 s", "the memory limit of 1024 MB".
std::string LimitText(SearchLimit limit, const SolverLimits& limits);

} // namespace tamblox
