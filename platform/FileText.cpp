/*
 * Converts file bytes and path bytes to Qt strings and back, shortening long titles for display.
 */
#include "platform/FileText.h"

#include "levelfile/Errors.h"

#include <QFile>
#include <QStringDecoder>

namespace tamblox {

QString FromFileText(const std::string& bytes)
{
    // Stateless counts a sequence cut off at the end as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString runs the conversion, which hasError() depends on.
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return text;
}

QString TitleForDisplay(const std::string& bytes)
{
    // A title of exactly 256 bytes stays whole.
    constexpr std::size_t MaxBytes = 256;
    if (bytes.size() <= MaxBytes)
        return FromFileText(bytes);
    return FromFileText(bytes.substr(0, DisplayCut(bytes, MaxBytes))) + QChar(0x2026);
}

std::string ToFileText(const QString& text) { return text.toUtf8().toStdString(); }

std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocalPath(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

} // namespace tamblox
