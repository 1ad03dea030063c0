// Many levels checked on several threads at once, the answers given in the
// levels' order, and the memory limit shared between the searches.
#pragma once

#include "solver/Solver.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace tamblox {

// Memory that searches running at once take from, so that a limit holds
// for all of them together.
class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}
    // Takes `bytes` when that many are left; false, taking nothing, when not.
    bool Take(std::size_t bytes);
    void Give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }
    std::size_t Used() const { return used_.load(std::memory_order_relaxed); }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

// The number of threads to check on when none is asked for: one a core.
unsigned DefaultJobs();

// Runs check(i) for every i below count on `jobs` threads (one level on
// one thread), and answer(i, result) on the caller's thread for i = 0, 1, 2
// ... in turn, each as soon as its check and those before it are done.
// `answer` must not throw.
void CheckInOrder(std::size_t count, unsigned jobs, const std::function<SolveResult(std::size_t)>& check,
                  const std::function<void(std::size_t, const SolveResult&)>& answer);

} // namespace tamblox
