// The first level checker, kept as the yardstick of the benchmark: a plain
// breadth-first search over every position, one step at a time through
// ApplyMove, with the whole board as the key of a position.
#pragma once

#include "rules/Moves.h"

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

namespace reference {

using namespace tamblox;

// The fewest moves of a solution, or nothing (no solution within maxStates).
inline std::optional<std::size_t> ShortestSolution(const PlayState& start, std::size_t maxStates, std::size_t& states)
{
    auto key = [](const PlayState& s) {
        std::string k(reinterpret_cast<const char*>(s.board.data()), s.board.size());
        k += char(s.playerX * 10 + s.playerY);
        return k;
    };
    struct Visit {
        std::string parent;
        Direction move;
    };
    std::unordered_map<std::string, Visit> seen;
    std::deque<PlayState> queue{start};
    seen.emplace(key(start), Visit{std::string(), dirRight});
    std::string goal;
    while (!queue.empty() && goal.empty() && seen.size() < maxStates) {
        const PlayState state = queue.front();
        queue.pop_front();
        const std::string from = key(state);
        for (Direction d : {dirRight, dirLeft, dirUp, dirDown}) {
            PlayState next = state;
            const MoveResult result = ApplyMove(next, d);
            if (!result.stepped)
                continue;
            const std::string k = key(next);
            if (!seen.emplace(k, Visit{from, d}).second)
                continue;
            if (result.finished) {
                goal = k;
                break;
            }
            queue.push_back(next);
        }
    }
    states = seen.size();
    if (goal.empty())
        return std::nullopt;
    std::size_t moves = 0;
    for (std::string k = goal; !seen.at(k).parent.empty(); k = seen.at(k).parent)
        ++moves;
    return moves;
}

} // namespace reference
