// The puzzle generator's speed, and the scale of the difficulty measure.
//
//   bench_puzzles [SEEDS]            levels made a second for each pack's
//                                    settings (SEEDS seeds each, default
//                                    20), and the editor's Generate a level:
//                                    the time to a level of each grade
//   bench_puzzles --measure FILE...  the measure of the levels of level
//                                    files and plain-text collections (the
//                                    first 200 of a collection that fit)
//
// One core; medians over the seeds.
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"
#include "solver/Difficulty.h"
#include "solver/Packs.h"
#include "solver/PuzzleGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tamblox;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The value at the nearest rank, not an average of two neighbours: the index is p times (size -
// 1), rounded. With 20 times and p 0.5 that is 9.5 + 0.5 = 10, the eleventh smallest; p of 1 gives
// the largest. The list is taken by value, so sorting leaves the caller's order alone, and an
// empty list gives 0.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void Speed(int seeds)
{
    std::printf("%-12s %6s %6s %10s %10s %10s\n", "pack", "seeds", "levels", "levels/s", "median ms", "slowest ms");
    for (const PackPlan& plan : ShippedPacks()) {
        std::vector<double> times;
        int made = 0;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < seeds; ++i) {
            const Clock::time_point one = Clock::now();
            // The seed moves on with every try, but the index passed to settingsOf only after a
            // success, so a failed seed is followed by another try at the same place in the pack.
            // Failed tries are timed too and lower the levels per second.
            made += bool(GeneratePuzzle(plan.settingsOf(made, plan.seed + std::uint32_t(i))));
            times.push_back(Seconds(one) * 1000);
        }
        std::printf("%-12s %6d %6d %10.2f %10.1f %10.1f\n", plan.name.c_str(), seeds, made, made / Seconds(start),
                    Percentile(times, 0.5), Percentile(times, 1));
    }
    std::printf("\nGenerate a level (the editor): seconds to a level, from %d first seeds\n", seeds / 4);
    std::printf("%-6s %-7s %10s %10s\n", "boxes", "grade", "median s", "slowest s");
    for (const int boxes : {3, 5, 8})
        for (const Grade grade : {Grade::Easy, Grade::Medium, Grade::Hard}) {
            std::vector<double> times;
            // Odd runs pass true as the second argument and even runs false. The first seeds lie
            // 1000 apart: 1000, 2000, 3000 and so on.
            for (int i = 0; i < seeds / 4; ++i) {
                const Clock::time_point one = Clock::now();
                // at most the editor's 30 seconds
                FindRequestedPuzzle(boxes, i % 2 == 1, grade, 1000u * std::uint32_t(i + 1), nullptr,
                                    [&] { return Seconds(one) < 30; });
                // The time counts whether or not a level came out, so a slowest time near 30
                // seconds can mean a search that was stopped.
                times.push_back(Seconds(one));
            }
            std::printf("%-6d %-7s %10.2f %10.2f\n", boxes, GradeWord(grade), Percentile(times, 0.5), Percentile(times, 1));
        }
}

void Measure(int count, char** files)
{
    for (int f = 0; f < count; ++f) {
        std::vector<BoardCells> levels;
        const std::string path = files[f];
        if (HasLevelFileExtension(path)) {
            levels.push_back(ReadBoardRows(ReadTextLines(path, LevelFileLimit)));
        } else {
            const std::string text = ReadFileBytes(path, std::size_t(64) << 20);
            ForEachPlainLevel(text, [&](PlainLevel&& level) {
                std::string problem;
                if (const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem))
                    levels.push_back(board->cells);
                // False ends the reading once 200 boards are held. Levels that do not convert to a
                // board are skipped without counting towards the 200.
                return levels.size() < 200;
            });
        }
        std::vector<double> difficulty, moves, stuck;
        int exact = 0;
        // A level without a measure stays out of the three lists but still counts in the total
        // printed, as in "180 of 200 measured". The percentiles cover the measured ones alone.
        for (const BoardCells& cells : levels)
            if (const std::optional<LevelMeasure> m = MeasureLevel(cells, 2'000'000)) {
                difficulty.push_back(m->difficulty);
                moves.push_back(m->parts.moves);
                stuck.push_back(m->parts.stuckShare);
                exact += m->exact;
            }
        std::printf("%s: %zu of %zu measured (%d exact); difficulty median %.1f, 90th %.1f, most %.1f; moves median %.0f, "
                    "most %.0f; stuck median %.0f %%\n",
                    path.c_str(), difficulty.size(), levels.size(), exact, Percentile(difficulty, 0.5),
                    Percentile(difficulty, 0.9), Percentile(difficulty, 1), Percentile(moves, 0.5), Percentile(moves, 1),
                    100 * Percentile(stuck, 0.5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) {
        // Skips the program name and the option, leaving the file names.
        Measure(argc - 2, argv + 2);
        return 0;
    }
    // At least 4 seeds, because Speed runs a quarter of them for each grade and fewer would leave
    // those lists empty. Text that is no number reads as 0 and so becomes 4 as well.
    Speed(argc > 1 ? std::max(4, std::atoi(argv[1])) : 20);
    return 0;
}
