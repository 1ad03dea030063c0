// What a solution or a part of one costs: moves, then pushes. Cheaper is
// fewer moves, and among equal moves fewer pushes.
#pragma once

#include <compare>
#include <cstdint>

namespace tamblox {

struct Cost {
    std::uint32_t moves = 0;
    std::uint32_t pushes = 0;
    friend constexpr auto operator<=>(const Cost&, const Cost&) = default;
};

} // namespace tamblox
