// The checker's answers in words.
#include "solver/Answers.h"

#include "levelfile/Words.h"
#include "solver/PositionStore.h"

#include <cctype>
#include <cmath>

namespace tamblox {

namespace {

// The remark on the level as a sentence of its own after the answer, or
// nothing.
std::string Note(const SolveResult& result)
{
    // A problem such as "too many boxes" becomes " Too many boxes."; the leading space lets
    // callers append it straight after a full stop.
    if (result.problem.empty())
        return {};
    std::string note = result.problem;
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII letter may be.
    note[0] = char(std::toupper(static_cast<unsigned char>(note[0])));
    return " " + note + ".";
}

// "120 s", "1.5 s"
std::string SecondsText(std::chrono::milliseconds time)
{
    const long long ms = time.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 keeps the leading zeros: 50 ms gives "1050", then "050", then "05", so 2050
        // ms reads "2.05 s". The remainder is not 0 here, so the loop stops at a digit before the
        // text runs out.
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        text += "." + fraction;
    }
    return text + " s";
}

// What the bounds are of: "moves", or "pushes" where those were optimised.
const char* MeasureWord(const SolveResult& result) { return result.optimised == Optimise::Pushes ? "pushes" : "moves"; }

// What the bounds are not of: the measure the fewest are taken of among those.
const char* OtherWord(const SolveResult& result) { return result.optimised == Optimise::Pushes ? "moves" : "pushes"; }

// Whether the search's bound from below reached the best solution it found
// (with fewer of the other measure still possible).
bool FewestProved(const SolveResult& result) { return result.atMost > 0 && result.atLeast >= result.atMost; }

// "52 moves (20 pushes)", or "12 pushes (55 moves)" where pushes were optimised.
std::string Measured(const SolveResult& result)
{
    const std::string moves = Plural(int(result.moves.size()), "move", "moves");
    const std::string pushes = Plural(result.pushes, "push", "pushes");
    return result.optimised == Optimise::Pushes ? pushes + " (" + moves + ")" : moves + " (" + pushes + ")";
}

// "a solution of 62 moves (20 pushes) was found", of a solution not proved
// the cheapest.
std::string SolutionFound(const SolveResult& result)
{
    return "a solution of " + Plural(int(result.moves.size()), "move", "moves") + " ("
           + Plural(result.pushes, "push", "pushes") + ") was found";
}

} // namespace

std::string LimitText(SearchLimit limit, const SolverLimits& limits)
{
    switch (limit) {
    case SearchLimit::States:
        return "the limit of " + std::to_string(limits.maxStates) + " states";
    case SearchLimit::Time:
        return "the time limit of " + SecondsText(limits.maxTime);
    case SearchLimit::Pushes:
        return "the limit of " + std::to_string(NodeStore::MaxPushes) + " pushes on the way to a position";
    case SearchLimit::Memory:
        return "the memory limit of "
               + (limits.maxMemoryBytes >= (std::size_t(1) << 20) ? std::to_string(limits.maxMemoryBytes >> 20) + " MB"
                                                                  : std::to_string(limits.maxMemoryBytes >> 10) + " KB");
    }
    return {};
}

std::string ProgressText(std::size_t states, double seconds, int atLeast, int atMost, Optimise optimise)
{
    std::string text = "Checking the level: " + GroupedDigits(states) + " positions searched";
    // In the first moments the rate is left out, which also keeps a zero time from being divided
    // by.
    if (seconds > 0.05)
        text += ", " + GroupedDigits((unsigned long long)std::llround(double(states) / seconds)) + " a second";
    // A bound of 0 is unknown and is left out. The comma is written only when both are known: "at
    // least 46, at most 62", but "at most 62" alone.
    if (atLeast > 0 || atMost > 0) {
        text += std::string("; the fewest ") + (optimise == Optimise::Pushes ? "pushes" : "moves") + ":";
        if (atLeast > 0)
            text += " at least " + std::to_string(atLeast) + (atMost > 0 ? "," : "");
        if (atMost > 0)
            text += " at most " + std::to_string(atMost);
    }
    return text;
}

std::string VerdictText(const SolveResult& byMoves, const SolveResult& byPushes)
{
    // The double answer needs both searches solved and a real saving in pushes, such as 13 against
    // 14. It has no place for a remark, so a level with a problem also gets the answer for moves
    // alone, which adds the remark through Note.
    if (byMoves.verdict != Verdict::Solved || byPushes.verdict != Verdict::Solved || !byMoves.problem.empty()
        || byPushes.pushes >= byMoves.pushes)
        return VerdictText(byMoves);
    return "Solvable in " + Plural(int(byMoves.moves.size()), "move", "moves") + " ("
           + Plural(byMoves.pushes, "push", "pushes") + "); in " + Plural(byPushes.pushes, "push", "pushes")
           + " at best with " + Plural(int(byPushes.moves.size()), "move", "moves") + ".";
}

std::string VerdictText(const SolveResult& result)
{
    switch (result.verdict) {
    case Verdict::Solved:
        return "Solvable in " + Measured(result) + "." + Note(result);
    case Verdict::Solvable: {
        // The bound from below reached the solution found: the fewest of the
        // measure are proved, what it is the fewest in among those is not.
        std::string text = FewestProved(result)
                               ? "Solvable in " + Measured(result) + "; no solution has fewer " + MeasureWord(result)
                                     + ", but one of as many with fewer " + OtherWord(result) + " is not ruled out"
                               : "Solvable: " + SolutionFound(result) + "; the fewest " + MeasureWord(result)
                                     + " are not proved: at least " + std::to_string(result.atLeast) + ", at most "
                                     + std::to_string(result.atMost);
        text += " (the search stopped after " + GroupedDigits(result.states) + " states";
        if (!result.limit.empty())
            text += " at " + result.limit;
        return text + ")." + Note(result);
    }
    case Verdict::NoSolution:
        return "No solution exists." + (result.reason.empty() ? std::string() : " " + result.reason) + Note(result);
    case Verdict::GaveUp: {
        std::string text = "Gave up after " + std::to_string(result.states) + " states";
        if (!result.limit.empty())
            text += " (" + result.limit + ")";
        const bool pushes = result.optimised == Optimise::Pushes;
        auto measure = [&](int n) { return pushes ? Plural(n, "push", "pushes") : Plural(n, "move", "moves"); };
        if (result.atLeast > 0)
            text += "; every solution takes at least " + measure(result.atLeast);
        return text + "."; // with a solution found, the answer is Solvable
    }
    case Verdict::Cancelled: {
        std::string text = "The check was cancelled after " + GroupedDigits(result.states) + " states";
        if (!result.moves.empty() && FewestProved(result))
            text += "; " + SolutionFound(result) + ", and no solution has fewer " + MeasureWord(result);
        else if (!result.moves.empty())
            text += "; " + SolutionFound(result) + ", the fewest " + MeasureWord(result) + " not proved: at least "
                    + std::to_string(result.atLeast) + ", at most " + std::to_string(result.atMost);
        return text + ".";
    }
    case Verdict::Invalid:
        return "This level cannot be solved: " + result.problem + ".";
    }
    return {};
}

} // namespace tamblox
