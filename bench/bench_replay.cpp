// Measures a replay of 100 lines at the real pause of 300 ms: the mean time
// per line and the CPU time the process uses meanwhile (the wait must sleep,
// not spin). Prints one line per measure.
#include "bench/BenchSupport.h"

#include "platform/Dialogs.h"
#include "levelfile/TextLines.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

namespace {

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100;

    QTemporaryDir dir;
    CopyShippedPictures(dir.path());
    const std::string base = dir.path().toStdString() + "/";
    WriteBytes(base + "walk.qulev", "Walk\r\nclWhite\r\nclGray\r\nclSilver\r\n\r\nx0123456789x\r\n0p         x\r\n1          x\r\nxxxxxxxxxxxx\r\n");
    tamblox::TextLines log = {"walk.qulev"};
    for (int i = 0; i < lines; ++i)
        log.push_back(i % 2 ? "up" : "down");
    tamblox::WriteTextLines(base + "walk.qulog", log);

    TformMain form({}, base);
    form.show();
    QElapsedTimer clock;
    const double cpuBefore = ProcessCpuSeconds();
    clock.start();
    form.PlayLog(base + "walk.qulog");
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    std::printf("replay of %d lines: %.1f ms per line (mean), wall %.2f s\n", lines, wall * 1000 / lines, wall);
    std::printf("CPU time during the replay: %.3f s = %.2f %% of one core\n", cpu, 100 * cpu / wall);
    std::printf("steps made: %d\n", form.Steps);
    return 0;
}
