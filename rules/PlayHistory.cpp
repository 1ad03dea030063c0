/*
 * Keeps two stacks, one of steps made and one of moves taken back. MakeAgain only hands out a
 * move: the caller has to play it and Record it with redone set, or it is gone from both.
 */
#include "rules/PlayHistory.h"

namespace tamblox {

void PlayHistory::Clear()
{
    done_.clear();
    undone_.clear();
}

void PlayHistory::Record(const PlayStep& step, bool redone)
{
    done_.push_back(step);
    if (!redone)
        undone_.clear();
}

std::optional<PlayStep> PlayHistory::TakeBack()
{
    if (done_.empty())
        return std::nullopt;
    PlayStep step = done_.back();
    done_.pop_back();
    // The move alone is enough here, since playing it again yields a new state to record.
    undone_.push_back(step.move);
    return step;
}

std::optional<Direction> PlayHistory::MakeAgain()
{
    if (undone_.empty())
        return std::nullopt;
    const Direction move = undone_.back();
    undone_.pop_back();
    return move;
}

std::vector<PlayState> PlayHistory::EarlierStates() const
{
    std::vector<PlayState> states;
    states.reserve(done_.size());
    for (auto step = done_.rbegin(); step != done_.rend(); ++step)
        states.push_back(step->before);
    return states;
}

} // namespace tamblox
