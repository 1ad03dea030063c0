// Steps taken back and made again: what each step of a level changed, as
// the play state before it, its step counter and its move.
#pragma once

#include "rules/Moves.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tamblox {

struct PlayStep {
    PlayState before; // the play state before the step
    int steps = 0;    // the step counter before it
    Direction move = dirRight;
};

class PlayHistory {
public:
    // Starts afresh (a level loaded).
    void Clear();
    // A step of the player's own was made. A new step ends what could be
    // made again; a step made again (redone) keeps the rest of it.
    void Record(const PlayStep& step, bool redone);
    // The latest step, to take back: the window restores its `before` and
    // the step can be made again. Nothing when there is none.
    std::optional<PlayStep> TakeBack();
    // The move of the step taken back last, to make again through the
    // ordinary move (which records it with redone set). Nothing when none.
    std::optional<Direction> MakeAgain();

    std::size_t StepsBack() const { return done_.size(); }
    // The play states the steps can be taken back to, the latest first.
    std::vector<PlayState> EarlierStates() const;
    std::size_t StepsForward() const { return undone_.size(); }

private:
    std::vector<PlayStep> done_;     // the latest last
    std::vector<Direction> undone_;  // the latest taken back last
};

} // namespace tamblox
