// Rebuilding the level list (scan the directory, read every title, sort,
// fill the list control) for 1,000 and 10,000 level files, as every visit
// to the menu does; and opening a collection file of 1,000, 10,000 and
// 5,000,000 one-line levels (read, listed, records shown), as the player's
// choice in the collection chooser does. The peak resident memory of the
// process is reported: run one case at a time (--benchmark_filter) for
// each case's own.
#include "bench/BenchSupport.h"

#include "game/LevelListBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>

#include <sys/resource.h>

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

std::string Collection(int levels, const std::string& dir)
{
    const std::string path = dir + "/set" + std::to_string(levels) + ".txt";
    std::string text;
    if (levels <= 10'000) {
        // The real collections of the test data, as often as it takes.
        std::string both;
        for (const char* name : {"dm-hard-000.txt", "dm-unfiltered-test-000.txt"}) {
            std::ifstream in(std::string(TAMBLOX_TEST_DATA_DIR "/levels/") + name, std::ios::binary);
            both.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            both += "\n";
            if (levels == 1000)
                break;
        }
        for (int copies = levels == 1000 ? 1 : levels / 2000; copies > 0; --copies)
            text += both;
    } else {
        // A hostile file: millions of levels of one line each.
        for (int i = 0; i < levels; ++i)
            text += "@\n\n";
    }
    WriteBytes(path, text);
    return path;
}

void OpenCollection(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const std::string base = dir.path().toStdString() + "/";
    const std::string path = Collection(int(state.range(0)), dir.path().toStdString());
    TformMain form({}, base);
    for (auto _ : state) {
        form.OpenCollection(path);
        benchmark::DoNotOptimize(form.listBoxLevels->count());
    }
    const std::size_t expected = std::min<std::size_t>(std::size_t(state.range(0)), tamblox::CollectionLevelLimit);
    if (!form.ShownCollection || form.ShownCollection->levels.size() != expected)
        state.SkipWithError("not every level was listed");
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(OpenCollection)->Arg(1000)->Arg(10000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
