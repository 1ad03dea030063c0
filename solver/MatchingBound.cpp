// The bound of the matching and the walk to the first push.
#include "solver/MatchingBound.h"

#include <algorithm>
#include <array>

namespace tamblox {

std::uint32_t MatchingBound::Of(const Position& position)
{
    std::array<int, CellCount> boxes;
    int count = 0;
    ForEachBox(position, [&](int cell) { boxes[std::size_t(count++)] = cell; });
    if (!level_.toEachAim.empty())
        return matching_.Solve(level_.toEachAim, boxes.data(), count);
    std::array<std::int16_t, CellCount> distances;
    for (int b = 0; b < count; ++b)
        distances[std::size_t(b)] = level_.toAim[std::size_t(boxes[std::size_t(b)])];
    const int needed = std::min(count, level_.aimCount);
    std::partial_sort(distances.begin(), distances.begin() + needed, distances.begin() + count);
    std::uint32_t pushes = 0;
    for (int i = 0; i < needed && pushes != Hopeless; ++i)
        pushes = distances[std::size_t(i)] == Unreachable ? Hopeless : pushes + std::uint32_t(distances[std::size_t(i)]);
    return pushes;
}

std::uint32_t MatchingBound::AfterPush(int index, int to, const Position& next)
{
    if (level_.toEachAim.empty())
        return Of(next);
    if (!solved_) {
        before_ = matching_.Solve(level_.toEachAim, boxes_, count_);
        solved_ = true;
    }
    return matching_.Moved(level_.toEachAim, index, to, scratch_);
}

std::uint32_t MatchingBound::BeforePushes(const Position& position)
{
    if (level_.toEachAim.empty())
        return Of(position);
    if (!solved_) {
        before_ = matching_.Solve(level_.toEachAim, boxes_, count_);
        solved_ = true;
    }
    return before_;
}

// The solution starts with a walk, then a push. A push not nearer to any
// aim (nearerPush) leaves the matching as it was, so what follows it takes
// at least the matching again: the walk and the push are extra. A nearer
// push lowers the matching by one at most, which the push itself pays for:
// only the walk is extra. So the least of the walk to a nearer push and
// one more than the walk to any useful push is extra in every solution. A
// walk layer by layer that stops as soon as that is known.
int FirstPushSteps(const LevelTables& level, const Position& position, int from)
{
    // 2: a nearer push from this cell, 1: a useful one, 0: none.
    auto pushesFrom = [&](int cell) {
        int best = 0;
        for (int dv = 0; dv < 4; ++dv) {
            const int boxCell = Step(cell, Direction(dv));
            if (boxCell < 0 || !HasBox(position, boxCell) || !level.usefulPush[std::size_t(boxCell)][std::size_t(dv)])
                continue;
            if (HasBox(position, Step(boxCell, Direction(dv)))) // usefulPush: a cell beyond
                continue;
            if (level.nearerPush[std::size_t(boxCell)][std::size_t(dv)])
                return 2;
            best = 1;
        }
        return best;
    };
    Layers walk(from);
    int anyPush = -1; // the walk to the first useful push
    while (!walk.Done()) {
        const int cell = walk.Next();
        const int here = walk.distance[std::size_t(cell)];
        if (anyPush >= 0 && here > anyPush)
            return anyPush + 1;
        const int push = pushesFrom(cell);
        if (push == 2)
            return here;
        if (push == 1 && anyPush < 0)
            anyPush = here;
        for (int dv = 0; dv < 4; ++dv) {
            const int to = level.step[std::size_t(cell)][std::size_t(dv)];
            if (to >= 0 && walk.distance[std::size_t(to)] < 0 && !HasBox(position, to))
                walk.Reach(to, here + 1);
        }
    }
    return anyPush < 0 ? -1 : anyPush + 1;
}

} // namespace tamblox
