// Stretches of a solution searched again, each on its own.
#include "solver/Search.h"

#include <algorithm>

namespace tamblox {

namespace {

struct Push {
    int stand;
    Direction dir;
};

// The pushes of a list of moves from `at`: where the player stood for
// each, and its direction.
void PushesOf(const LevelTables& level, Position at, const std::vector<Direction>& moves, std::vector<Push>& pushes)
{
    for (const Direction d : moves) {
        const int player = PlayerOf(at);
        const int next = Step(player, d);
        if (next >= 0 && HasBox(at, next)) {
            pushes.push_back({player, d});
            at = Pushed(at, next, Step(next, d));
        } else {
            SetPlayer(at, level.step[std::size_t(player)][std::size_t(d)]);
        }
    }
}

bool Covered(const LevelTables& level, const Position& at)
{
    return CountBoxes(at, level.aims) == level.aimCount;
}

// The moves of `pushes` from `at`, each push after the shortest walk to
// where the player stands for it, and the position after each push
// (`after`, the first being `at`). Ends at the first position with every
// aim covered, where the game ends; false where a push cannot be made.
bool MovesOf(const LevelTables& level, Position at, const std::vector<Push>& pushes, std::vector<Direction>& moves,
             std::vector<Position>& after)
{
    moves.clear();
    after.assign(1, at);
    Walks walks;
    for (const Push& push : pushes) {
        if (Covered(level, at))
            break;
        Walk(level, at, PlayerOf(at), walks);
        if (walks.distance[std::size_t(push.stand)] < 0)
            return false;
        AppendWalk(walks, push.stand, moves);
        const int box = Step(push.stand, push.dir);
        const int to = box >= 0 ? Step(box, push.dir) : -1;
        if (box < 0 || !HasBox(at, box) || to < 0 || HasBox(at, to)
            || !level.canEverPush[std::size_t(box)][std::size_t(push.dir)])
            return false;
        moves.push_back(push.dir);
        at = Pushed(at, box, to);
        after.push_back(at);
    }
    return Covered(level, at);
}

} // namespace

std::vector<Direction> ShortenSolution(const LevelTables& level, const Position& start, std::vector<Direction> moves,
                                       const SolverLimits& limits, std::size_t stretchStates, std::size_t statesLeft,
                                       const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point started,
                                       std::size_t& states, int& pushes)
{
    const bool byPushes = limits.optimise == Optimise::Pushes;
    auto costOf = [&](std::size_t moveCount, std::size_t pushCount) {
        return byPushes ? std::pair{pushCount, moveCount} : std::pair{moveCount, pushCount};
    };
    std::vector<Push> steps;
    if (Covered(level, start)) // won at the first push against a box
        return moves;
    PushesOf(level, start, moves, steps);
    std::vector<Position> after;
    std::vector<Direction> tried;
    if (!MovesOf(level, start, steps, tried, after)
        || costOf(tried.size(), after.size() - 1) > costOf(moves.size(), std::size_t(pushes)))
        return moves;
    moves.swap(tried);
    steps.resize(after.size() - 1);
    pushes = int(steps.size());

    SolverLimits stretchLimits = limits;
    stretchLimits.news = nullptr;
    LevelTables aimed;
    std::vector<Push> triedSteps, replaced;
    std::vector<Position> triedAfter, through;
    std::vector<Direction> stretch;
    const std::size_t before = states;
    for (std::size_t width = 2; width <= ShortenWidest; width *= 2)
        for (std::size_t i = 0; i + width <= steps.size(); i += width / 2) {
            if ((cancel && cancel->load(std::memory_order_relaxed))
                || std::chrono::steady_clock::now() - started > limits.maxTime)
                return moves;
            const std::size_t j = i + width;
            const auto from = steps.begin() + std::ptrdiff_t(i), to = steps.begin() + std::ptrdiff_t(j);
            replaced.clear();
            // Boxes back where they were: the stretch goes. Otherwise the
            // stretch as it is bounds its search, which finds only a
            // cheaper one.
            if (!SameBoxes(after[i], after[j])) {
                stretchLimits.maxStates = std::min(stretchStates, statesLeft - std::min(statesLeft, states - before));
                if (stretchLimits.maxStates == 0)
                    return moves;
                if (!LevelAimedAt(level, BoxesOf(after[j]), aimed))
                    continue;
                if (!MovesOf(aimed, after[i], std::vector<Push>(from, to), stretch, through))
                    continue;
                SolveResult known;
                known.moves = stretch;
                known.pushes = int(through.size() - 1);
                SearchMode mode;
                mode.known = &known;
                const SolveResult found = Search(aimed, after[i], stretchLimits, cancel, {}, started, mode).Run().result;
                states += found.states;
                if (found.moves.empty()
                    || costOf(found.moves.size(), std::size_t(found.pushes)) >= costOf(stretch.size(), through.size() - 1))
                    continue;
                PushesOf(aimed, after[i], found.moves, replaced);
            }
            triedSteps.assign(steps.begin(), from);
            triedSteps.insert(triedSteps.end(), replaced.begin(), replaced.end());
            triedSteps.insert(triedSteps.end(), to, steps.end());
            // Kept only where the whole comes out cheaper: the stretch's
            // end may leave the player elsewhere.
            if (!MovesOf(level, start, triedSteps, tried, triedAfter))
                continue;
            triedSteps.resize(triedAfter.size() - 1);
            if (costOf(tried.size(), triedSteps.size()) < costOf(moves.size(), steps.size())) {
                steps.swap(triedSteps);
                moves.swap(tried);
                after.swap(triedAfter);
                pushes = int(steps.size());
            }
        }
    return moves;
}

} // namespace tamblox
