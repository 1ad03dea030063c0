/*
 * Works out one move at a time on plain board data. ApplyMove asks CheckMove what a direction
 * would do, hands a box in the way to PushBoxCells, and moves the player only if the cell was free
 * or the box gave way. The player is kept as coordinates, so a plain step writes no cell; only a
 * push changes the board and the count of uncovered aims.
 */
#include "rules/Moves.h"

namespace tamblox {

namespace {

// The comparisons are >= and <=, so a position already outside the board counts as at its border
// too.
bool AtBorder(int x, int y, Direction d)
{
    switch (d) {
    case dirRight: return x >= BoardColumns - 1;
    case dirLeft: return x <= 0;
    case dirUp: return y <= 0;
    case dirDown: return y >= BoardRows - 1;
    }
    return true;
}

} // namespace

MoveCheck CheckMove(const BoardCells& board, int playerX, int playerY, Direction d)
{
    MoveCheck check;
    // This and the border test come before the target is worked out, so no cell outside the board
    // is read. Both leave the target at (0, 0): callers use it only when kind is not Refused.
    if (!MayLeave(board[CellIndex(playerX, playerY)], d))
        return check;
    if (AtBorder(playerX, playerY, d))
        return check;

    check.targetX = playerX + DeltaX(d);
    check.targetY = playerY + DeltaY(d);
    const CellCode target = board[CellIndex(check.targetX, check.targetY)];
    if (!MayMoveInto(target, d))
        return check;
    if (HoldsBox(target))
        check.kind = MoveKind::Push;
    else
        check.kind = MoveKind::Enter;
    return check;
}

// Expects a box at (x, y) that CheckMove has let through. A box on a one-way tile of another
// direction would be vacated to plain floor, and its tile lost.
PushOutcome PushBoxCells(BoardCells& board, int& aimsLeft, Direction d, int x, int y)
{
    PushOutcome outcome;
    if (AtBorder(x, y, d))
        return outcome;
    // Set before it is known whether the box can move, so a push against a wall or a second box
    // reports it as well.
    outcome.checkFinished = true;

    CellCode& box = board[CellIndex(x, y)];
    CellCode& beyond = board[CellIndex(x + DeltaX(d), y + DeltaY(d))];
    // Puts back what lay under the box: an aim, the one-way tile or floor. Uncovering an aim
    // raises the count, so a box pushed from one aim to the next takes aimsLeft from 1 to 2 and
    // back to 1.
    auto vacate = [&] {
        if (box == ceGoal) {
            box = ceAim;
            ++aimsLeft;
        } else if (box == BoxOnOneWay(d)) {
            box = OneWayTile(d);
        } else {
            box = ceFloor;
        }
    };

    if (beyond == ceFloor || beyond == OneWayTile(d)) {
        vacate();
        beyond = beyond == OneWayTile(d) ? BoxOnOneWay(d) : ceBox;
        outcome.moved = true;
    } else if (beyond == ceAim) {
        vacate();
        beyond = ceGoal;
        --aimsLeft;
        outcome.moved = true;
    }
    return outcome;
}

MoveResult ApplyMove(PlayState& state, Direction d)
{
    MoveResult result;
    const MoveCheck check = CheckMove(state.board, state.playerX, state.playerY, d);
    if (check.kind == MoveKind::Refused)
        return result;
    result.refused = false;
    if (check.kind == MoveKind::Push) {
        result.pushed = true;
        const PushOutcome push = PushBoxCells(state.board, state.aimsLeft, d, check.targetX, check.targetY);
        result.finished = push.checkFinished && state.aimsLeft <= 0;
        // A box that stays put ends the move with pushed set and stepped not; the player's place
        // and facing are unchanged.
        if (!push.moved)
            return result;
    }
    result.stepped = true;
    state.playerX = check.targetX;
    state.playerY = check.targetY;
    state.facing = d;
    return result;
}

PlayState StartOf(const GameBoard& level)
{
    PlayState state;
    state.board = level.cells;
    state.playerX = level.playerX;
    state.playerY = level.playerY;
    state.aimsLeft = level.aims;
    return state;
}

std::string_view MoveWord(Direction d)
{
    static constexpr std::string_view words[] = {"right", "left", "up", "down"};
    // The words stand in the order of the Direction values; the mask keeps the index within the
    // four.
    return words[d & 3];
}

std::optional<Direction> DirectionFromMoveWord(std::string_view word)
{
    for (int d = 0; d < 4; ++d)
        if (word == MoveWord(Direction(d)))
            return Direction(d);
    return std::nullopt;
}

} // namespace tamblox
