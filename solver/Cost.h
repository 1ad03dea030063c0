// What a solution or a part of one costs: its moves and its pushes, and the
// order in which the search compares them.
#pragma once

#include <compare>
#include <cstdint>

namespace tamblox {

struct Cost {
    std::uint32_t moves = 0;
    std::uint32_t pushes = 0;
    friend constexpr auto operator<=>(const Cost&, const Cost&) = default;
};

// A cost in the order of the measure optimised: moves then pushes, or
// pushes then moves; cheaper is less.
struct Rank {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    friend constexpr auto operator<=>(const Rank&, const Rank&) = default;
};

} // namespace tamblox
