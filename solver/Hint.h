// Help for a player in the middle of a level: what the checker proves
// about the position on the board.
#pragma once

#include "rules/Moves.h"
#include "solver/Solver.h"

#include <atomic>
#include <string>
#include <vector>

namespace tamblox {

enum class HintKind {
    Move,      // `move` starts a solution optimal in moves from here
    // The checker gave up before it proved the fewest moves, but found a
    // solution from here: `move` starts it; `text` offers it and says so.
    Offer,
    TakeBack,  // lost; taking back `takeBack` steps reaches a position that can be won
    Lost,      // lost, and no position the steps go back to can be won
    Unknown,   // the checker gave up; `text` says where
    Invalid,   // the level cannot be played as it stands (no player)
    Cancelled, // the caller asked to stop
};

struct Hint {
    HintKind kind = HintKind::Unknown;
    Direction move = dirRight;
    int movesLeft = 0; // Move: the moves of that solution, this one included
    int takeBack = 0;
    std::string text;  // for every kind but Move and Cancelled: what to tell the player
};

// `now` is the play state on the board (player -1 when the level has no
// player); `earlier` the play states before the steps that can be taken
// back, the latest first. Where `now` is lost, the earlier states are
// checked one by one, the latest first, for the first that can be won.
Hint FindHint(const PlayState& now, bool hasPlayer, const std::vector<PlayState>& earlier,
              const SolverLimits& limits, const std::atomic<bool>* cancel = nullptr);

} // namespace tamblox
