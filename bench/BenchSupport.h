// A game window over a temporary program directory, for benchmarks.
#pragma once

#include "uMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
