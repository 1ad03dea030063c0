// The level checker over the two data sets of 1,000 levels each: how many
// are solved, the median and the worst time per level, the memory, and the
// reference search of the tests (every position, one step at a time) on
// every n-th level of the same sets in the same run, for the ratio and as a
// check of optimality in moves and pushes.
//
//   bench_solver [--reference-every N]   (default 25; 0 leaves it out)
#include "support/ReferenceSearch.h"
#include "levelfile/LevelFile.h"
#include "levelfile/PlainNotation.h"
#include "solver/Solver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <vector>

using namespace tamblox;

namespace {

struct Level {
    std::string title;
    BoardCells cells;
};

std::vector<Level> ReadSet(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<Level> levels;
    ForEachPlainLevel(all.str(), [&](PlainLevel&& level) {
        std::string problem;
        if (const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem))
            levels.push_back({level.title, board->cells});
        return true;
    });
    return levels;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long PeakRssKb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    int every = 25;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--reference-every"))
            every = std::atoi(argv[++i]);
    const std::string dir = TAMBLOX_TEST_DATA_DIR "/levels/";
    struct Set {
        const char* name;
        std::vector<Level> levels;
        std::vector<SolveResult> results;
    };
    Set sets[] = {{"dm-hard-000", ReadSet(dir + "dm-hard-000.txt"), {}},
                  {"dm-unfiltered-test-000", ReadSet(dir + "dm-unfiltered-test-000.txt"), {}}};
    if (sets[0].levels.empty()) {
        std::fprintf(stderr, "bench_solver: the data sets are not in %s\n", dir.c_str());
        return 1;
    }
    std::size_t peakBytes = 0;
    for (Set& set : sets) {
        std::vector<double> times;
        std::size_t solved = 0, states = 0;
        double seconds = 0;
        for (const Level& level : set.levels) {
            set.results.push_back(SolveLevel(level.cells));
            const SolveResult& r = set.results.back();
            solved += r.verdict == Verdict::Solved;
            times.push_back(r.seconds * 1000);
            peakBytes = std::max(peakBytes, r.peakBytes);
            states += r.states;
            seconds += r.seconds;
        }
        std::printf("%-24s %zu of %zu solved; per level: median %.2f ms, worst %.1f ms; %zu positions, %.0f a "
                    "second\n",
                    set.name, solved, set.levels.size(), Median(times), *std::max_element(times.begin(), times.end()),
                    states, seconds > 0 ? double(states) / seconds : 0);
    }
    std::printf("search memory at its largest %.1f MB; process peak %.1f MB\n", double(peakBytes) / (1 << 20),
                double(PeakRssKb()) / 1024);
    if (every <= 0)
        return 0;

    // The reference search on every n-th level: same moves and pushes, and how much slower.
    std::vector<double> ratios;
    std::size_t compared = 0, disagreements = 0, unfinished = 0;
    double referenceWorst = 0;
    for (Set& set : sets)
        for (std::size_t i = 0; i < set.levels.size(); i += std::size_t(every)) {
            const auto started = std::chrono::steady_clock::now();
            const Optimum optimum = PlainSearch(set.levels[i].cells, 20'000'000);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            referenceWorst = std::max(referenceWorst, seconds);
            if (!optimum.complete) {
                ++unfinished;
                continue;
            }
            ++compared;
            disagreements += std::size_t(optimum.moves) != set.results[i].moves.size()
                             || optimum.pushes != set.results[i].pushes;
            ratios.push_back(seconds / std::max(set.results[i].seconds, 1e-6));
        }
    std::printf("reference search on %zu levels (every %d-th): %zu with other move counts, %zu unfinished; worst %.2f s; "
                "median ratio %.0f times slower; process peak %.1f MB\n",
                compared + unfinished, every, disagreements, unfinished, referenceWorst, Median(ratios),
                double(PeakRssKb()) / 1024);
    return disagreements == 0 ? 0 : 1;
}
