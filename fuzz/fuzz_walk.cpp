// Fuzz target: walking by a click. The path found replays as plain steps
// through the move rules (never a push) and ends on the clicked cell.
#include "rules/Moves.h"
#include "rules/Walking.h"

#include <cstdint>
#include <cstdlib>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    BoardCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = i + 2 < size ? CellCode(data[i + 2] % 14) : ceFloor;
    PlayState state = StartOf(GameBoardOf(cells));
    const int toX = data[0] % 12 - 1, toY = data[1] % 12 - 1; // a click may miss the board
    const std::optional<std::vector<Direction>> path = WalkPath(state.board, state.playerX, state.playerY, toX, toY);
    if (!path)
        return 0;
    if (toX < 0 || toX >= BoardColumns || toY < 0 || toY >= BoardRows)
        std::abort();
    const BoardCells before = state.board;
    for (Direction d : *path) {
        const MoveResult move = ApplyMove(state, d);
        if (move.refused || move.pushed || !move.stepped || move.finished)
            std::abort();
    }
    if (state.playerX != toX || state.playerY != toY || state.board != before)
        std::abort();
    return 0;
}
