// A game window over a temporary program directory, for benchmarks.
#pragma once

#include "game/uMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

inline void CopyShippedPictures(const QString& dir)
{
    for (const char* name : TformMain::SkinFileNames)
        QFile::copy(QStringLiteral(TAMBLOX_DATA_DIR "/") + QLatin1String(name), dir + QLatin1Char('/') + QLatin1String(name));
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// main() of a Google Benchmark program that needs a QApplication.
inline int RunBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
