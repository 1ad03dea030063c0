// Composing one frame of a full board into the back buffer: background
// colour, 121 background tiles, both sets of grid lines, 100 cell pictures
// and the player. Compare the median with one frame at 60 Hz (16.7 ms).
#include "bench/BenchSupport.h"

#include "levelfile/CellCode.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

void ComposeFullBoard(benchmark::State& state)
{
    QTemporaryDir dir;
    CopyShippedPictures(dir.path());
    // every cell holds a picture, every colour is on
    std::string level = "Full\r\nclMoneyGreen\r\nclGreen\r\nclSilver\r\n\r\nx0123456789x\r\n";
    const char cells[] = "wbagziuo";
    for (int row = 0; row < 10; ++row) {
        level += char('0' + row);
        for (int column = 0; column < 10; ++column)
            level += (row == 5 && column == 5) ? 'p' : cells[(row * 10 + column) % 8];
        level += "x\r\n";
    }
    level += "xxxxxxxxxxxx\r\n";
    WriteBytes(dir.filePath(QStringLiteral("full.qulev")).toStdString(), level);

    TformMain form({}, dir.path().toStdString());
    form.LoadLevel(dir.filePath(QStringLiteral("full.qulev")).toStdString());
    form.tT->stop();
    for (auto _ : state) {
        form.ComposeFrame();
        benchmark::DoNotOptimize(form.BackBuffer.constBits());
    }
}
BENCHMARK(ComposeFullBoard)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
