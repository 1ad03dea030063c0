#include "platform/Picture.h"

#include "levelfile/Errors.h"
#include "levelfile/TextLines.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace tamblox {

QImage DecodeBitmap(QByteArray data, QRgb& keyColor)
{
    if (!data.startsWith("BM"))
        throw PlatformError(InvalidBitmapErrorText());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is forced: only a real BMP is accepted, whatever the name says.
    QImageReader reader(&buffer, "BMP");
    QImage image = reader.read();
    if (image.isNull())
        throw PlatformError(InvalidBitmapErrorText());
    const bool twoColour = image.depth() == 1;
    // Alpha bytes in a bitmap are not part of the picture.
    image = image.convertToFormat(QImage::Format_RGB32);
    keyColor = twoColour ? qRgb(255, 255, 255) : image.pixel(0, image.height() - 1);
    return image;
}

Picture::Picture(int width, int height) : opaque_(width, height, QImage::Format_RGB32)
{
    opaque_.fill(Qt::white);
    keyed_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    keyed_.fill(Qt::transparent);
}

QImage WithoutKeyColor(const QImage& image, QRgb keyColor)
{
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if (line[x] == keyColor)
                line[x] = 0;
    }
    return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void Picture::LoadFromFile(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    LoadFromData(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void Picture::LoadFromData(const QByteArray& data)
{
    QRgb key = 0;
    QImage image = DecodeBitmap(data, key);
    // The see-through copy is made once here, never while painting.
    keyed_ = WithoutKeyColor(image, key);
    opaque_ = std::move(image);
    key_ = key;
}

void Picture::Draw(QPainter& painter, int x, int y) const
{
    painter.drawImage(x, y, transparent ? keyed_ : opaque_);
}

} // namespace tamblox
