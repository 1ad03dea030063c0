// The level checker at a designer's scale: levels made by the level
// generator from a fixed seed, each checked with the default limits (or
// those given), one at a time on one core. Reports for each kind of room
// how many are solved, the median, the 95th percentile and the slowest
// time, the positions searched a second, the largest search and the
// positions it stored, the most bytes a stored position took, and the
// process's peak memory.
//
//   bench_designer [--kind designer|walled|open|all] [--max-seconds S] [COUNT] [SEED]
//
// designer (the default): 5 to 8 boxes in walled rooms; walled: 9 to 14
// boxes in walled rooms; open: 6 to 14 boxes in rooms of 0 to 2 inner
// walls; all: the three in turn. COUNT levels of each (default 100) from
// SEED (default 1), the same sets as `levelgen --kind`.
#include "solver/Solver.h"
#include "solver/LevelGenerator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace tamblox;

namespace {

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

void RunKind(RoomKind kind, const char* name, int count, std::uint32_t seed, const SolverLimits& limits)
{
    std::vector<double> times, firstFound, firstRatio;
    std::size_t solved = 0, movesProved = 0, found = 0, unsolvable = 0, gaveUp = 0, states = 0, peakBytes = 0, largestStates = 0;
    double seconds = 0, bytesPerState = 0;
    // The same set as the levelgen tool makes.
    auto settingsOf = [kind](int index, std::uint32_t at) { return SetLevel(kind, index, at); };
    ForEachGeneratedLevel(seed, settingsOf, [&](const GeneratedLevel& level) {
        const GeneratorSettings& settings = level.settings;
        const SolveResult r = SolveLevel(level.cells, limits);
        solved += r.verdict == Verdict::Solved;
        found += r.verdict == Verdict::Solvable;
        // stopped with the fewest moves proved, not the fewest pushes among them
        movesProved += r.verdict == Verdict::Solvable && r.atMost > 0 && r.atLeast >= r.atMost;
        unsolvable += r.verdict == Verdict::NoSolution;
        gaveUp += r.verdict == Verdict::GaveUp;
        times.push_back(r.seconds * 1000);
        if (!r.moves.empty())
            firstFound.push_back(r.firstFoundSeconds * 1000);
        if (r.verdict == Verdict::Solved && !r.moves.empty())
            firstRatio.push_back(double(r.firstFoundMoves) / double(r.moves.size()));
        states += r.states;
        seconds += r.seconds;
        if (r.peakBytes > peakBytes) {
            peakBytes = r.peakBytes;
            largestStates = r.states;
        }
        if (r.states >= 100'000)
            bytesPerState = std::max(bytesPerState, double(r.peakBytes) / double(r.states));
        std::printf("%s seed %u, %d+%d boxes: %s (%zu states, %.3f s", name, level.seed, settings.boxes,
                    settings.extraBoxes, VerdictText(r).c_str(), r.states, r.seconds);
        if (!r.moves.empty())
            std::printf("; the first solution %d moves at %.3f s", r.firstFoundMoves, r.firstFoundSeconds);
        std::printf(")\n");
        std::fflush(stdout);
        return level.index + 1 < count;
    });
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %d levels: %zu solved, %zu with a solution not proved the fewest (of them %zu with the fewest "
                "moves proved), %zu without solution, %zu gave up; per level: median %.1f ms, 95th "
                "percentile %.1f ms, slowest %.1f ms; %.0f positions a second; the largest search %.1f MB for %zu "
                "positions; at most %.0f bytes a position (searches of 100000 positions or more); process peak "
                "%.1f MB\n",
                name, count, solved, found, movesProved, unsolvable, gaveUp, Percentile(times, 0.5), Percentile(times, 0.95),
                times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
                seconds > 0 ? double(states) / seconds : 0, double(peakBytes) / (1 << 20), largestStates,
                bytesPerState, double(usage.ru_maxrss) / 1024);
    std::printf("%s: the first solution found in %zu levels: median %.1f ms, 95th percentile %.1f ms, slowest %.1f ms; "
                "its moves over the fewest (levels solved): median %.2f, 95th percentile %.2f, most %.2f\n",
                name, firstFound.size(), Percentile(firstFound, 0.5), Percentile(firstFound, 0.95),
                firstFound.empty() ? 0 : *std::max_element(firstFound.begin(), firstFound.end()),
                Percentile(firstRatio, 0.5), Percentile(firstRatio, 0.95),
                firstRatio.empty() ? 0 : *std::max_element(firstRatio.begin(), firstRatio.end()));
}

} // namespace

int main(int argc, char** argv)
{
    std::string kind = "designer";
    SolverLimits limits;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--kind") && i + 1 < argc)
            kind = argv[++i];
        else if (!std::strcmp(argv[i], "--max-seconds") && i + 1 < argc)
            limits.maxTime = std::chrono::milliseconds(std::llround(std::atof(argv[++i]) * 1000));
        else if (argv[i][0] != '-')
            positional.push_back(argv[i]);
    }
    const int count = !positional.empty() ? std::max(1, std::atoi(positional[0])) : 100;
    const std::uint32_t seed = positional.size() > 1 ? std::uint32_t(std::strtoul(positional[1], nullptr, 10)) : 1;
    const std::pair<const char*, RoomKind> kinds[] = {
        {"designer", RoomKind::Designer}, {"walled", RoomKind::Walled}, {"open", RoomKind::Open}};
    bool any = false;
    for (const auto& [name, room] : kinds)
        if (kind == name || kind == "all") {
            RunKind(room, name, count, seed, limits);
            any = true;
        }
    if (!any) {
        std::fprintf(stderr, "usage: bench_designer [--kind designer|walled|open|all] [--max-seconds S] [COUNT] [SEED]\n");
        return 2;
    }
    return 0;
}
