/*
 * Finds a shortest walk by breadth-first search over the cells. CheckMove decides which neighbours
 * can be entered, and the way is then read backwards from the goal. As no box is pushed, the board
 * stays the same throughout, and one board serves for every check.
 */
#include "rules/Walking.h"

#include "rules/Moves.h"

#include <algorithm>
#include <array>

namespace tamblox {

std::optional<std::vector<Direction>> WalkPath(const BoardCells& board, int fromX, int fromY, int toX, int toY)
{
    if (toX < 0 || toX >= BoardColumns || toY < 0 || toY >= BoardRows)
        return std::nullopt;
    // How each cell was reached: -1 for not yet, 0 to 3 for the direction of the step into it, 4
    // for the start.
    std::array<int, CellCount> via;
    via.fill(-1);
    std::array<int, CellCount> queue;
    std::size_t head = 0, tail = 0;
    const int start = CellIndex(fromX, fromY), goal = CellIndex(toX, toY);
    via[std::size_t(start)] = 4; // the start itself
    queue[tail++] = start;
    // Cells are taken in order of distance, so the first way into the goal is a shortest one. If
    // the goal is the start, the loop does not run and the path is empty.
    while (head < tail && via[std::size_t(goal)] < 0) {
        const int cell = queue[head++];
        for (int dv = 0; dv < 4; ++dv) {
            const MoveCheck check = CheckMove(board, cell % BoardColumns, cell / BoardColumns, Direction(dv));
            if (check.kind != MoveKind::Enter)
                continue;
            const int to = CellIndex(check.targetX, check.targetY);
            // Each cell is queued at most once, which is why CellCount places are enough for the
            // queue.
            if (via[std::size_t(to)] >= 0)
                continue;
            via[std::size_t(to)] = dv;
            queue[tail++] = to;
        }
    }
    if (via[std::size_t(goal)] < 0)
        return std::nullopt;
    std::vector<Direction> steps;
    for (int cell = goal; cell != start;) {
        const Direction d = Direction(via[std::size_t(cell)]);
        steps.push_back(d);
        // Steps back against the direction that led into the cell.
        cell = CellIndex(cell % BoardColumns - DeltaX(d), cell / BoardColumns - DeltaY(d));
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

std::optional<Direction> NeighbourDirection(int fromX, int fromY, int toX, int toY)
{
    for (int dv = 0; dv < 4; ++dv) {
        const Direction d = Direction(dv);
        if (fromX + DeltaX(d) == toX && fromY + DeltaY(d) == toY)
            return d;
    }
    return std::nullopt;
}

} // namespace tamblox
