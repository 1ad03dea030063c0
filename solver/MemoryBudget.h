// Memory that several searches share, so that one limit holds for all,
// and memory given back.
#pragma once

#include <atomic>
#include <cstddef>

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

// What the process's allocator holds free goes back to the system (with
// glibc; elsewhere nothing happens).
void GiveBackFreeMemory();

} // namespace tamblox
