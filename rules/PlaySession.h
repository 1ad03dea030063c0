// One attempt at a level as the game plays it: the board with the player
// and the aims left, the way the player faces, the steps counted, the move
// log and the steps that can be taken back and made again. Plain state and
// the rules' steps on it; the game window shows it and makes the steps in
// the order its side effects need (the result screen comes between the box
// of a push and the step that pushed it).
#pragma once

#include "levelfile/LevelFile.h"
#include "levelfile/TextLines.h"
#include "rules/Moves.h"
#include "rules/PlayHistory.h"

#include <optional>

namespace tamblox {

struct PlaySession {
    PlayState state;     // the board, the player, the aims left, the facing
    int steps = 0;       // the steps counted
    TextLines moveLog;   // the player's own moves, one move word each
    PlayHistory history; // the steps that can be taken back and made again

    // Before a level is read: the counters, the log and the history empty,
    // no aim left and the board all floor (what a load that fails later
    // leaves). The player stays where it was.
    void Clear();
    // The level read: its board and aims, and its player where it has one.
    void Start(const GameBoard& level);

    // A move by the rules from the state now: the state after it and what
    // happened; nothing changes here yet.
    struct Move {
        PlayStep before; // the state and step count it starts from, and its direction
        PlayState after;
        MoveResult result;
    };
    Move Try(Direction d) const;
    // The parts of a move, in the order the window makes them: the box of
    // a push (the board and the aims left), then, after the step is
    // counted and logged, the player's place and facing.
    void TakeBox(const Move& move);
    void TakePlayer(const Move& move);

    // The latest step of the player's own taken back: the state and count
    // before it, its word off the log. False when there is none.
    bool TakeBack();
};

} // namespace tamblox
