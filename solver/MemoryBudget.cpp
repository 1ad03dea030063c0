// Memory shared between searches.
#include "solver/MemoryBudget.h"

namespace tamblox {

bool MemoryBudget::Take(std::size_t bytes)
{
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
        if (bytes > limit_ || used > limit_ - bytes)
            return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

} // namespace tamblox
