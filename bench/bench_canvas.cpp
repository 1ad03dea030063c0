// One full paint of the editor's canvas with every cell occupied: the fill,
// 60 grid lines, 100 see-through pictures, the frame under the pointer and
// the copy to the screen. The canvas repaints on every mouse movement;
// compare the median with one frame at 60 Hz (16.7 ms).
#include "bench/BenchSupport.h"

#include "editor/uLevel.h"
#include "editor/uMenu.h"
#include "editor/uToolbar.h"

#include <benchmark/benchmark.h>

namespace {

void PaintFullCanvas(benchmark::State& state)
{
    QTemporaryDir dir;
    for (const PaletteObject& object : PaletteObjects)
        QFile::copy(QStringLiteral(TAMBLOX_DATA_DIR "/") + QLatin1String(object.fileName),
                    dir.filePath(QLatin1String(object.fileName)));
    TformMenu menu;
    auto* level = new TformLevel(dir.path().toStdString(), &menu);
    new TformToolbar(&menu);
    const tamblox::CellCode codes[] = {tamblox::ceWall, tamblox::ceBox, tamblox::ceAim, tamblox::ceGoal,
                                       tamblox::cePlayer, tamblox::ceOneDirRight, tamblox::ceOneDirLeft,
                                       tamblox::ceOneDirUp, tamblox::ceOneDirDown};
    for (int i = 0; i < tamblox::CellCount; ++i)
        level->Grid[std::size_t(i)] = codes[i % 9];
    QImage screen(400, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        level->ComposeFrame();
        QPainter painter(&screen);
        painter.drawImage(0, 0, level->BackBuffer);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(PaintFullCanvas)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
