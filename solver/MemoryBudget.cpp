// Memory shared between searches.
#include "solver/MemoryBudget.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamblox {

// Reserves bytes from a shared limit by compare-and-swap, and hands glibc's free heap back.
bool MemoryBudget::Take(std::size_t bytes)
{
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
        // Once bytes is at most limit_, the subtraction cannot wrap, whereas used + bytes could.
        if (bytes > limit_ || used > limit_ - bytes)
            return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

void GiveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tamblox
