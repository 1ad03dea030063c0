// Rebuilding the level list (scan the directory, read every title, sort,
// fill the list control) for 1,000 and 10,000 level files, as every visit
// to the menu does.
#include "bench/BenchSupport.h"

#include "game/LevelListBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <random>

namespace {

void FillLevelList(benchmark::State& state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    std::mt19937 random(1);
    const char* words[] = {"Level", "Tower", "Maze", "Crate", "Vault", "level", "Yard"};
    for (int i = 0; i < files; ++i) {
        // mixed titles: words, numbers of different lengths, some equal titles
        std::string title = std::string(words[random() % 7]) + " " + std::to_string(random() % (files / 2 + 1));
        if (random() % 3 == 0)
            title.append("b").append(std::to_string(random() % 100));
        WriteBytes(base + "level" + std::to_string(i) + ".qulev",
                   title + "\r\nclWhite\r\nclBlack\r\nclNone\r\n\r\nx0123456789x\r\n0wwwwwwwwwwx\r\nxxxxxxxxxxxx\r\n");
    }
    TformMain form({}, base);
    for (auto _ : state) {
        form.FillLevelList();
        benchmark::DoNotOptimize(form.listBoxLevels->count());
    }
    if (form.listBoxLevels->count() != files)
        state.SkipWithError("not every file was listed");
}
BENCHMARK(FillLevelList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
