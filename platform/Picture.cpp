#include "platform/Picture.h"

#include "levelfile/Errors.h"
#include "levelfile/TextLines.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace tamblox {

namespace {

std::uint32_t U16(const QByteArray& d, qsizetype at)
{
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8;
}

std::uint32_t U32(const QByteArray& d, qsizetype at) { return U16(d, at) | U16(d, at + 2) << 16; }

} // namespace

bool BitmapHeaderIsSound(const QByteArray& data)
{
    // File header (14 bytes), then the size of the info header.
    if (data.size() < 18 || !data.startsWith("BM"))
        return false;
    const std::uint64_t fileSize = std::uint64_t(data.size());
    const std::uint64_t pixelOffset = U32(data, 10);
    const std::uint32_t infoSize = U32(data, 14);
    if (infoSize < 12 || 14 + std::uint64_t(infoSize) > fileSize)
        return false;
    std::int64_t width = 0, height = 0;
    std::uint32_t bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) { // the old OS/2 header: 16-bit sizes, never compressed
        width = U16(data, 18);
        height = U16(data, 20);
        bitsPerPixel = U16(data, 24);
    } else {
        if (infoSize < 16 + 4)
            return false;
        width = std::int32_t(U32(data, 18));
        height = std::int32_t(U32(data, 22));
        bitsPerPixel = infoSize >= 16 ? U16(data, 28) : 0;
        compression = infoSize >= 20 ? U32(data, 30) : 0;
        imageSize = infoSize >= 24 ? U32(data, 34) : 0;
    }
    if (height < 0)
        height = -height; // rows stored from the top
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide
        || width * height > MaxBitmapPixels)
        return false;
    if (pixelOffset >= fileSize)
        return false;
    switch (compression) {
    case 0:  // plain rows
    case 3:  // rows with bit fields
    case 6: { // rows with alpha bit fields
        if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24
            && bitsPerPixel != 32)
            return false;
        // Every row is padded to four bytes; all of them must be there.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
        return pixelOffset + rowBytes * std::uint64_t(height) <= fileSize;
    }
    case 1: // run lengths of 8 or 4 bits: the declared size must be there
    case 2:
        return pixelOffset + imageSize <= fileSize;
    default:
        return true; // the decoder decides
    }
}

QImage DecodeBitmap(QByteArray data, QRgb& keyColor)
{
    // Checked before anything is decoded or allocated: a header that
    // promises more pixels than the file holds, or absurd dimensions.
    if (!BitmapHeaderIsSound(data))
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
    const std::string bytes = ReadFileBytes(path, BitmapFileLimit);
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
