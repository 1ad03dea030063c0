// The level checker at a designer's scale: 100 levels of 5 to 8 boxes in
// walled 10 by 10 rooms (every fourth with one-way tiles), made by the
// level generator from a fixed seed, each checked with the default limits.
// Reports how many are solved, the median, the 95th percentile and the
// worst time, the positions searched per second and the memory.
//
//   bench_designer [COUNT] [SEED]     (default 100 levels, seed 1)
#include "solver/Solver.h"
#include "tools/LevelGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    std::uint32_t seed = argc > 2 ? std::uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::vector<double> times;
    std::size_t solved = 0, gaveUp = 0, states = 0, peakBytes = 0;
    double seconds = 0;
    int boxesOf[4] = {0, 0, 0, 0};
    for (int made = 0; made < count; ++seed) {
        // The same set as the levelgen tool makes.
        const GeneratorSettings settings = DesignerSetLevel(made, seed);
        const std::optional<BoardCells> cells = GenerateLevel(settings);
        if (!cells)
            continue;
        ++boxesOf[made % 4];
        ++made;
        const SolveResult r = SolveLevel(*cells);
        solved += r.verdict == Verdict::Solved;
        gaveUp += r.verdict == Verdict::GaveUp;
        times.push_back(r.seconds * 1000);
        states += r.states;
        seconds += r.seconds;
        peakBytes = std::max(peakBytes, r.peakBytes);
        std::printf("seed %u, %d boxes: %s (%zu states, %.3f s)\n", seed, settings.boxes, VerdictText(r).c_str(),
                    r.states, r.seconds);
        std::fflush(stdout);
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("generated %d levels (%d, %d, %d, %d with 5, 6, 7, 8 boxes): %zu solved, %zu gave up; per level: "
                "median %.1f ms, 95th percentile %.1f ms, worst %.1f ms; %.0f positions a second; search memory at "
                "its largest %.1f MB; process peak %.1f MB\n",
                count, boxesOf[0], boxesOf[1], boxesOf[2], boxesOf[3], solved, gaveUp, Percentile(times, 0.5),
                Percentile(times, 0.95), times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
                seconds > 0 ? double(states) / seconds : 0, double(peakBytes) / (1 << 20), double(usage.ru_maxrss) / 1024);
    return 0;
}
