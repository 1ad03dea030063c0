// A solution made shorter a stretch at a time: for a stretch of its
// pushes, the cheapest way from the position before it to the boxes after
// it, searched exactly in the level whose aims are those boxes, takes the
// stretch's place where the whole solution comes out cheaper.
#pragma once

#include "solver/LevelTables.h"
#include "solver/SolverTypes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

namespace tamblox {

// The solution `moves` (of `pushes` pushes) from `start`, as cheap as the
// stretches searched could make it in the measure limits.optimise asks
// for, never costlier; `pushes` becomes its pushes. Stretches of 2, 4 and 8
// pushes (up to ShortenWidest), each searched in at most `stretchStates`
// positions, all of them together at most `statesLeft`; `states` grows by
// those they stored. Ends early at the time limit of `limits` (counted
// from `started`) or when `cancel` is set.
std::vector<Direction> ShortenSolution(const LevelTables& level, const Position& start, std::vector<Direction> moves,
                                       const SolverLimits& limits, std::size_t stretchStates, std::size_t statesLeft,
                                       const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point started,
                                       std::size_t& states, int& pushes);

} // namespace tamblox
