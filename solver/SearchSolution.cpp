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
    const Node& node = nodes_[at];
    const int stand = StandOf(node.position());
    const Direction d = DirOf(node.position());
    const int box = Step(stand, d);
    const Position before = Pushed(node.position(), Step(box, d), box);
    std::array<std::int16_t, CellCount> distance;
    for (std::uint32_t from = placings_.Find(nodes_, before); from != NoNode; from = nodes_[from].sameBoxes) {
        const Node& parent = nodes_[from];
        WalkDistances(level_, parent.position(), PlayerOf(parent.position()), distance);
        const int walk = distance[std::size_t(stand)];
        if (walk < 0)
            continue;
        const Cost cost = parent.cost();
        if (!Cheaper(node.cost(), {cost.moves + std::uint32_t(walk) + 1, cost.pushes + 1}))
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
        Walk(level_, nodes_[node].position(), PlayerOf(nodes_[node].position()), walks);
        AppendWalk(walks, stand, moves);
        moves.push_back(d);
    };
    for (std::size_t i = 1; i < chain.size(); ++i)
        pushFrom(chain[i - 1], StandOf(nodes_[chain[i]].position()), DirOf(nodes_[chain[i]].position()));
    pushFrom(lastPush_.from, lastPush_.stand, lastPush_.dir);
    return moves;
}

} // namespace tamblox
