// The reference search for the level checker's tests and benchmark: every
// position of the game, one step at a time through ApplyMove, cheapest first
// by (moves, pushes), with the whole board as a position's key. Slow but
// plainly right; small levels only.
#pragma once

#include "levelfile/LevelFile.h"
#include "rules/Moves.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tamblox {

struct Optimum {
    bool solved = false;
    bool complete = true; // false: maxStates was reached before an answer
    int moves = 0;
    int pushes = 0;
    std::size_t states = 0;
};

// byPushes: cheapest first by (pushes, moves) instead.
inline Optimum PlainSearch(const BoardCells& cells, std::size_t maxStates = std::numeric_limits<std::size_t>::max(),
                           bool byPushes = false)
{
    struct Position {
        PlayState state;
        std::pair<int, int> cost; // in the order searched: moves, pushes (or pushes, moves)
    };
    std::vector<Position> positions;
    std::unordered_map<std::string, int> index;
    auto keyOf = [](const PlayState& s) {
        std::string key(reinterpret_cast<const char*>(s.board.data()), s.board.size());
        key += char(CellIndex(s.playerX, s.playerY));
        return key;
    };
    using Entry = std::tuple<int, int, int>; // the cost in the order searched, position (-1: the end)
    auto answer = [&](int first, int second, std::size_t states) {
        return byPushes ? Optimum{true, true, second, first, states} : Optimum{true, true, first, second, states};
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    positions.push_back({StartOf(GameBoardOf(cells)), {0, 0}});
    index[keyOf(positions[0].state)] = 0;
    queue.emplace(0, 0, 0);
    while (!queue.empty()) {
        const auto [first, second, at] = queue.top();
        queue.pop();
        if (at < 0) // cheapest first: nothing left can end cheaper
            return answer(first, second, positions.size());
        if (positions[std::size_t(at)].cost != std::make_pair(first, second))
            continue;
        const int moves = byPushes ? second : first, pushes = byPushes ? first : second;
        if (positions.size() >= maxStates)
            return {false, false, 0, 0, positions.size()};
        for (int dv = 0; dv < 4; ++dv) {
            PlayState state = positions[std::size_t(at)].state;
            const MoveResult r = ApplyMove(state, Direction(dv));
            if (r.refused)
                continue;
            const int pushed = r.pushed && r.stepped;
            const std::pair<int, int> cost =
                byPushes ? std::make_pair(pushes + pushed, moves + 1) : std::make_pair(moves + 1, pushes + pushed);
            if (r.finished) {
                queue.emplace(cost.first, cost.second, -1);
                continue;
            }
            if (!r.stepped)
                continue;
            const std::string key = keyOf(state);
            auto found = index.find(key);
            if (found == index.end()) {
                index.emplace(key, int(positions.size()));
                positions.push_back({state, cost});
                queue.emplace(cost.first, cost.second, int(positions.size()) - 1);
            } else if (cost < positions[std::size_t(found->second)].cost) {
                positions[std::size_t(found->second)].cost = cost;
                queue.emplace(cost.first, cost.second, found->second);
            }
        }
    }
    return {false, true, 0, 0, positions.size()};
}

} // namespace tamblox
