// One attempt at a level: its state and the rules' steps on it.
#include "rules/PlaySession.h"

namespace tamblox {

void PlaySession::Clear()
{
    steps = 0;
    state.aimsLeft = 0;
    moveLog.clear();
    history.Clear();
    state.board.fill(ceFloor);
}

// Sets neither steps, log, history nor facing, so Clear has to come first. A level without a
// player keeps the earlier position.
void PlaySession::Start(const GameBoard& level)
{
    state.board = level.cells;
    if (level.hasPlayer) {
        state.playerX = level.playerX;
        state.playerY = level.playerY;
    }
    state.aimsLeft = level.aims;
}

PlaySession::Move PlaySession::Try(Direction d) const
{
    // The move holds two copies of the state, and ApplyMove changes only the second, so the
    // session stays as it is until TakeBox and TakePlayer.
    Move move{{state, steps, d}, state, {}};
    move.result = ApplyMove(move.after, d);
    return move;
}

void PlaySession::TakeBox(const Move& move)
{
    state.board = move.after.board;
    state.aimsLeft = move.after.aimsLeft;
}

void PlaySession::TakePlayer(const Move& move)
{
    state.playerX = move.after.playerX;
    state.playerY = move.after.playerY;
    state.facing = move.before.move;
}

bool PlaySession::TakeBack()
{
    const std::optional<PlayStep> step = history.TakeBack();
    if (!step)
        return false;
    // Restores board, player, aims and facing in one go, undoing both parts of a move.
    state = step->before;
    steps = step->steps;
    if (!moveLog.empty())
        moveLog.pop_back();
    return true;
}

} // namespace tamblox
