// The checker's entry points; the search itself is in Search.cpp, the
// level's tables and the bounds in files of their own, the answers' words
// in Answers.cpp.
#include "solver/Solver.h"

#include "solver/MemoryBudget.h"
#include "solver/GroupBound.h"
#include "solver/LevelTables.h"
#include "solver/Search.h"
#include "solver/WhyNot.h"

#include <algorithm>

namespace tamblox {

SolveResult SolveLevel(const BoardCells& cells, const SolverLimits& limits, const std::atomic<bool>* cancel,
                       const std::function<void(std::size_t)>& progress)
{
    return SolvePosition(cells, -1, limits, cancel, progress);
}

namespace {

// What a search of this size leaves free goes back to the system at its
// end: the allocator would keep it for the process, and the windows and
// a collection's later checks run on after a large one.
constexpr std::size_t LargeSearchBytes = std::size_t(64) << 20;

SolveResult Solve(const BoardCells& cells, int playerCell, const SolverLimits& limits,
                  const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress)
{
    const auto started = std::chrono::steady_clock::now();
    auto done = [&](SolveResult result, const std::string& problem) {
        result.problem = problem;
        result.optimised = limits.optimise;
        if (result.verdict == Verdict::NoSolution)
            result.reason = ProvenReason(cells, playerCell).value_or(EverythingSearched);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };
    LevelTables level;
    Position start;
    std::string problem;
    if (playerCell >= CellCount || !MakeLevelTables(cells, playerCell, level, start, problem)) {
        SolveResult invalid;
        invalid.verdict = Verdict::Invalid;
        return done(invalid, problem);
    }

    SearchMode mode;
    // The quick search once the exact search has taken some time: a
    // solution for nearly every level within a second, which bounds the
    // exact search from then on and is the answer where that search stops
    // short of a proof. Not at once: most levels are proved in fewer
    // positions than it takes (the first at once made the data sets' check
    // half as slow again).
    mode.quickAfter = QuickAfter;
    // The bound of groups counts moves: no help in ordering by pushes.
    const bool groups = limits.optimise == Optimise::Moves && GroupBound::Applies(level)
                        && GroupBound::BytesToBuild(level) <= limits.maxMemoryBytes / 4;
    std::size_t firstPeak = 0, firstStates = 0;
    SearchEnd first;
    if (!groups || limits.groupBoundAfter > 0) {
        if (groups)
            mode.groupBoundAfter = limits.groupBoundAfter;
        first = Search(level, start, limits, cancel, progress, started, mode).Run();
        if (!first.restartWithGroupBound)
            return done(first.result, problem);
        firstPeak = first.result.peakBytes;
        firstStates = first.result.states;
        // A solution it found bounds the search again from the start.
        mode.known = &first.result;
        // Its positions count for the quick search: without a solution
        // yet, this search has it look for one at once. (Measured on the
        // open rooms: the first solution in a median of 73 ms where it took
        // 105, the 95th percentile 0.26 s where it took 0.49; the levels of
        // the hard data set that get here, 48 of 1,000, take 4,600
        // positions more each, the set 13 % longer.)
        if (first.result.moves.empty() && firstStates >= mode.quickAfter)
            mode.quickAfter = 1;
    }

    // A longer search: again from the start, with the bound of groups of
    // three boxes. The positions of both searches are counted.
    GroupBound groupBound;
    mode.groupBoundAfter = 0;
    mode.statesBefore = firstStates;
    // With searches running beside it, the tables' memory is taken from
    // their budget for as long as this search runs; without it, no tables.
    struct Reserved {
        MemoryBudget* budget;
        std::size_t bytes;
        bool taken;
        ~Reserved()
        {
            if (taken && budget)
                budget->Give(bytes);
        }
    } tables{limits.sharedMemory, GroupBound::BytesToBuild(level), false};
    tables.taken = !tables.budget || tables.budget->Take(tables.bytes);
    if (tables.taken && groupBound.Build(level, cancel, started + limits.maxTime)) {
        mode.groupBound = &groupBound;
        if (GroupBound::RegionsApply(level))
            mode.regionsFor = &groupBound;
    } else if (cancel && cancel->load()) {
        SolveResult cancelled;
        cancelled.verdict = Verdict::Cancelled;
        cancelled.states = firstStates;
        return done(cancelled, problem);
    } // else out of time: the search says so, and how far it got

    SolveResult result = Search(level, start, limits, cancel, progress, started, mode).Run().result;
    result.peakBytes = std::max({firstPeak, GroupBound::BytesToBuild(level), result.peakBytes});
    return done(result, problem);
}

} // namespace

SolveResult SolvePosition(const BoardCells& cells, int playerCell, const SolverLimits& limits,
                          const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress)
{
    SolveResult result = Solve(cells, playerCell, limits, cancel, progress);
    if (result.peakBytes >= LargeSearchBytes)
        GiveBackFreeMemory();
    return result;
}

SolverLimits InteractiveLimits()
{
    SolverLimits limits;
    limits.maxTime = std::chrono::minutes(10); // the user may cancel sooner
    return limits;
}

} // namespace tamblox
