// The bound of the matching: the fewest pushes still needed, by giving
// every aim a box of its own at the least total push distance; and the
// walking to the first push, which every solution adds to it in moves.
#pragma once

#include "solver/LevelTables.h"
#include "solver/Matching.h"

#include <cstdint>

namespace tamblox {

// A lower bound on the pushes still needed, and so on the moves; Hopeless
// when the boxes cannot cover the aims at all. With few enough aims: the
// cheapest way to give every aim a box of its own, by push distances.
// Otherwise the sum of the smallest push distances to any aim of as many
// boxes as there are aims. One push changes either by at most one.
class MatchingBound {
public:
    static constexpr std::uint32_t Hopeless = Matching::Hopeless;

    explicit MatchingBound(const LevelTables& level) : level_(level) {}

    // The bound of a position, from nothing.
    std::uint32_t Of(const Position& position);

    // The pushes from one position are tried one after another: first its
    // boxes, in the order of their cells (kept by the caller meanwhile),
    // then for each push the bound after it, from the matching of the
    // position before (solved once, when first needed).
    void BeforePushesFrom(const int* boxes, int count)
    {
        boxes_ = boxes;
        count_ = count;
        solved_ = false;
    }
    // After boxes[index] is pushed to `to`, giving `next`.
    std::uint32_t AfterPush(int index, int to, const Position& next);
    // The bound of the position the pushes start from.
    std::uint32_t BeforePushes(const Position& position);

private:
    const LevelTables& level_;
    Matching matching_, scratch_;
    const int* boxes_ = nullptr;
    int count_ = 0;
    bool solved_ = false;
    std::uint32_t before_ = 0; // the bound of the position before, once solved
};

// What the start of every solution from a position not won yet adds to
// the matching in moves, among the boxes of the position with the player
// on `from`: the walk to the first push, and one more where that push
// brings no box nearer to an aim; -1 when no box can be pushed usefully
// (usefulPush) at all.
int FirstPushSteps(const LevelTables& level, const Position& position, int from);

} // namespace tamblox
