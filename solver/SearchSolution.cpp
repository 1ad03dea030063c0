// The solution of a search, rebuilt from the stored positions: each push
// found again from the position before it, with the walk to it.
#include "solver/Search.h"

#include <algorithm>
#include <stdexcept>

namespace tamblox {

// The stored position the push that reached `at` started from (NoNode for
// the start, the first stored): one with the boxes before that push whose
// cost, the walk to the push and the push add up to no more than the cost
// of `at`. The position the push was made from when `at` was stored at its
// cost is one such (its own cost may have fallen since); every step back
// costs less, so the way back ends at the start, and it costs no more than
// the way the search took.
std::uint32_t Search::ParentOf(std::uint32_t at) const
{
    if (at == 0)
        return NoNode;
    const Position node = nodes_.PositionOf(at);
    const Cost nodeCost = nodes_.CostAt(at);
    const int stand = StandOf(node);
    const Direction d = DirOf(node);
    const int box = Step(stand, d);
    const Position before = Pushed(node, Step(box, d), box);
    std::array<std::int16_t, CellCount> distance;
    for (std::uint32_t from = placings_.Find(nodes_, before); from != NoNode; from = nodes_.SameBoxes(from)) {
        const Position parent = nodes_.PositionOf(from);
        WalkDistances(level_, parent, PlayerOf(parent), distance);
        const int walk = distance[std::size_t(stand)];
        if (walk < 0)
            continue;
        const Cost cost = nodes_.CostAt(from);
        if (!Cheaper(nodeCost, {cost.moves + std::uint32_t(walk) + 1, cost.pushes + 1}))
            return from;
    }
    throw std::logic_error("a stored position without the position it was reached from");
}

// The moves of the solution: for each push from the start to the last, the
// walk to where the player stands, then the push.
std::vector<Direction> Search::Solution() const
{
    std::vector<std::uint32_t> chain;
    for (std::uint32_t at = lastPush_.from; at != NoNode; at = ParentOf(at))
        chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    std::vector<Direction> moves;
    Walks walks;
    auto pushFrom = [&](std::uint32_t node, int stand, Direction d) {
        const Position position = nodes_.PositionOf(node);
        Walk(level_, position, PlayerOf(position), walks);
        AppendWalk(walks, stand, moves);
        moves.push_back(d);
    };
    for (std::size_t i = 1; i < chain.size(); ++i)
        pushFrom(chain[i - 1], StandOf(nodes_.PositionOf(chain[i])), DirOf(nodes_.PositionOf(chain[i])));
    pushFrom(lastPush_.from, lastPush_.stand, lastPush_.dir);
    return moves;
}

} // namespace tamblox
