// Fuzz target: the level checker on any board. A solution it finds replays
// through the move rules and wins at its last move, with the pushes it
// counts; no answer takes it past its limits.
#include "rules/Moves.h"
#include "solver/Solver.h"

#include <cstdint>
#include <cstdlib>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BoardCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = i < size ? CellCode(data[i] % 14) : ceWall;
    SolverLimits limits;
    limits.maxStates = 20'000;
    limits.maxTime = std::chrono::seconds(2);
    limits.maxMemoryBytes = std::size_t(32) << 20;
    // A byte after the board, when odd, has the bound of groups of three
    // boxes used from the start rather than after 10,000 positions; when
    // its second bit is set, with the tables of regions from the start;
    // when its third, within 400 positions, so that the quick search and
    // the stretches of its solutions searched again come after 100.
    if (size > cells.size() && data[cells.size()] % 2 == 1)
        limits.groupBoundAfter = 0;
    if (size > cells.size() && data[cells.size()] & 2)
        limits.regionsAfter = 1;
    if (size > cells.size() && data[cells.size()] & 4)
        limits.maxStates = 400;
    const SolveResult result = SolveLevel(cells, limits);
    if (result.peakBytes > limits.maxMemoryBytes || result.states > limits.maxStates + 1)
        std::abort();
    // A solution not proved the cheapest replays as well, and its length
    // lies within the bounds it gives.
    if (result.verdict == Verdict::Solvable
        && (result.atMost != int(result.moves.size()) || result.atLeast > result.atMost))
        std::abort();
    if (result.verdict != Verdict::Solved && result.verdict != Verdict::Solvable)
        return 0;
    PlayState state = StartOf(GameBoardOf(cells));
    int pushes = 0;
    for (std::size_t i = 0; i < result.moves.size(); ++i) {
        const MoveResult move = ApplyMove(state, result.moves[i]);
        if (move.refused)
            std::abort();
        pushes += move.pushed && move.stepped;
        if (move.finished != (i + 1 == result.moves.size()))
            std::abort();
    }
    if (result.moves.empty() || pushes != result.pushes)
        std::abort();
    return 0;
}
