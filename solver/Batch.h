// Many levels checked on several threads at once, the answers given in the
// levels' order, and the memory limit shared between the searches.
#pragma once

#include "solver/MemoryBudget.h"
#include "solver/SolverTypes.h"

#include <cstddef>
#include <functional>

namespace tamblox {

// The number of threads to check on when none is asked for: one a core.
unsigned DefaultJobs();

// Runs check(i) for every i below count on `jobs` threads (one level on
// one thread), and answer(i, result) on the caller's thread for i = 0, 1, 2
// ... in turn, each as soon as its check and those before it are done.
// `answer` must not throw.
void CheckInOrder(std::size_t count, unsigned jobs, const std::function<SolveResult(std::size_t)>& check,
                  const std::function<void(std::size_t, const SolveResult&)>& answer);

} // namespace tamblox
