// The game's hint: the first move of a solution, or how far to go back.
#include "solver/Hint.h"

#include "levelfile/Words.h"
#include "rules/Moves.h"

namespace tamblox {

namespace {

std::string Steps(int n) { return Plural(n, "step", "steps"); }

// The player's coordinates become a cell index here, so the state must have a player on the board;
// FindHint returns early for a level without one.
SolveResult Check(const PlayState& state, const SolverLimits& limits, const std::atomic<bool>* cancel)
{
    return SolvePosition(state.board, CellIndex(state.playerX, state.playerY), limits, cancel);
}

} // namespace

// Solves the current position first and goes through `earlier` only when that one is proven lost.
// Each position gets its own search under the same `limits`, so a lost position can cost up to
// earlier.size() + 1 searches.
Hint FindHint(const PlayState& now, bool hasPlayer, const std::vector<PlayState>& earlier,
              const SolverLimits& limits, const std::atomic<bool>* cancel)
{
    Hint hint;
    if (!hasPlayer) {
        hint.kind = HintKind::Invalid;
        hint.text = "No hint: this level has no player.";
        return hint;
    }
    const SolveResult here = Check(now, limits, cancel);
    switch (here.verdict) {
    case Verdict::Solved:
        hint.kind = HintKind::Move;
        // front() needs a non-empty list, so this relies on Solved coming with at least one move.
        hint.move = here.moves.front();
        hint.movesLeft = int(here.moves.size());
        return hint;
    case Verdict::Cancelled:
        hint.kind = HintKind::Cancelled;
        return hint;
    case Verdict::Invalid:
        hint.kind = HintKind::Invalid;
        hint.text = "No hint: " + VerdictText(here);
        return hint;
    case Verdict::Solvable:
        hint.kind = HintKind::Offer;
        hint.move = here.moves.front();
        hint.movesLeft = int(here.moves.size());
        hint.text = "The checker found a solution of " + std::to_string(here.moves.size())
                    + " moves from here, but could not prove that none is shorter (at least "
                    + std::to_string(here.atLeast) + " moves). Make its first move ("
                    + std::string(MoveWord(here.moves.front())) + ")?";
        return hint;
    case Verdict::GaveUp:
        hint.kind = HintKind::Unknown;
        hint.text = "No hint this time: the checker could not decide. " + VerdictText(here);
        return hint;
    // The one verdict that leads on to the search backwards; the other cases return.
    case Verdict::NoSolution:
        break;
    }
    // Lost: how far back is the latest position that can still be won?
    for (std::size_t back = 0; back < earlier.size(); ++back) {
        const SolveResult then = Check(earlier[back], limits, cancel);
        // Index 0 is the position one step back, so a win found at back = 2 gives takeBack = 3.
        const int steps = int(back) + 1;
        if (then.verdict == Verdict::Cancelled) {
            hint.kind = HintKind::Cancelled;
            return hint;
        }
        // Solvable is enough here: any solution shows the position can be won, even if a shorter
        // one may exist.
        if (then.verdict == Verdict::Solved || then.verdict == Verdict::Solvable) {
            hint.kind = HintKind::TakeBack;
            hint.takeBack = steps;
            hint.text = "This position cannot be won any more. Taking back the last " + Steps(steps)
                        + " leads to one that can (" + std::to_string(then.moves.size())
                        + " moves from there).\n\nTake " + (steps == 1 ? "it" : "them") + " back now?";
            return hint;
        }
        // An undecided position ends the search. Going on could find an older one that can be won,
        // but not show that it is the nearest.
        if (then.verdict != Verdict::NoSolution) {
            hint.kind = HintKind::Unknown;
            hint.text = "This position cannot be won any more. The checker could not decide about the position "
                        + Steps(steps) + " back, so how far to go back is not known. " + VerdictText(then);
            return hint;
        }
    }
    // Reached only when every earlier position is proven lost, or there are none.
    hint.kind = HintKind::Lost;
    hint.text = earlier.empty() ? "This position cannot be won."
                                : "This position cannot be won, nor any position the steps made go back to.";
    return hint;
}

} // namespace tamblox
