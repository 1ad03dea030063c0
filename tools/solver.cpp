// Finds a shortest solution of a level by breadth-first search over the
// game's own rules and writes it as a play log.
//
//   solver <level.qulev> [<out.qulog>] [--max-states N]
//
// Prints the number of moves and pushes; exits 1 when the level has no
// solution within the state limit. Used to check the shipped levels.
#include "levelfile/LevelFile.h"
#include "game/rules/Moves.h"
#include "game/rules/PlayLogLines.h"
#include "levelfile/TextLines.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

using namespace tamblox;

namespace {

std::string Key(const PlayState& s)
{
    std::string key(reinterpret_cast<const char*>(s.board.data()), s.board.size());
    key += char(s.playerX * 10 + s.playerY);
    return key;
}

struct Visit {
    std::string parent;
    Direction move;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: solver <level.qulev> [<out.qulog>] [--max-states N]\n");
        return 2;
    }
    std::string levelPath = argv[1];
    std::string outPath;
    std::size_t maxStates = 5'000'000;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--max-states") && i + 1 < argc)
            maxStates = std::stoull(argv[++i]);
        else
            outPath = argv[i];
    }

    PlayState start;
    try {
        const TextLines lines = ReadTextLines(levelPath, LevelFileLimit, LevelFileLines);
        const GameBoard board = ReadGameBoard(lines);
        start.board = board.cells;
        start.playerX = board.playerX;
        start.playerY = board.playerY;
        start.aimsLeft = board.aims;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "solver: %s\n", error.what());
        return 2;
    }

    std::unordered_map<std::string, Visit> seen;
    std::deque<PlayState> queue{start};
    seen.emplace(Key(start), Visit{std::string(), dirRight});
    std::string goal;
    while (!queue.empty() && goal.empty() && seen.size() < maxStates) {
        const PlayState state = queue.front();
        queue.pop_front();
        const std::string from = Key(state);
        for (Direction d : {dirRight, dirLeft, dirUp, dirDown}) {
            PlayState next = state;
            const MoveResult result = ApplyMove(next, d);
            if (!result.stepped)
                continue; // a finishing push that does not move is no solution
            const std::string key = Key(next);
            if (!seen.emplace(key, Visit{from, d}).second)
                continue;
            if (result.finished) {
                goal = key;
                break;
            }
            queue.push_back(next);
        }
    }
    if (goal.empty()) {
        std::fprintf(stderr, "solver: no solution found (%zu states)\n", seen.size());
        return 1;
    }

    TextLines moves;
    for (std::string key = goal; !seen.at(key).parent.empty(); key = seen.at(key).parent)
        moves.insert(moves.begin(), std::string(MoveWord(seen.at(key).move)));
    std::printf("%zu moves, %zu states searched\n", moves.size(), seen.size());
    if (!outPath.empty())
        WriteTextLines(outPath, BuildPlayLogLines(levelPath, moves));
    return 0;
}
