// The search's memory: what it takes, what it may take, and its share of
// a budget that several searches take from.
#include "solver/Search.h"

#include "solver/MemoryBudget.h"

#include <algorithm>

namespace tamblox {

bool Search::Affords(std::size_t bytes)
{
    if (bytes > limits_.maxMemoryBytes)
        return false;
    if (!limits_.sharedMemory || bytes <= reserved_)
        return true;
    const std::size_t needed = bytes - reserved_;
    const std::size_t step = std::min(std::max(needed, ReserveStep), limits_.maxMemoryBytes - reserved_);
    if (limits_.sharedMemory->Take(step)) {
        reserved_ += step;
        return true;
    }
    if (step > needed && limits_.sharedMemory->Take(needed)) {
        reserved_ += needed;
        return true;
    }
    return false;
}

// Whether this search, or all that share the memory with it, have taken
// SolverLimits::groupsFirstAbove.
bool Search::PastGroupsFirstAbove() const
{
    const std::size_t above = std::min(limits_.groupsFirstAbove, limits_.maxMemoryBytes / 4);
    return Bytes() >= above || (limits_.sharedMemory && limits_.sharedMemory->Used() >= above);
}

std::size_t Search::Bytes() const
{
    return nodes_.Bytes() + placings_.Bytes() + queue_.Bytes() + (mode_.groupBound ? mode_.groupBound->Bytes() : 0);
}

} // namespace tamblox
