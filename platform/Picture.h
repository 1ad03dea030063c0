// A picture loaded from a BMP file, drawn whole or see-through.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

class QPainter;

namespace tamblox {

class Picture {
public:
    // A blank white picture of the given size, until a file is loaded.
    Picture(int width = 30, int height = 30);

    // Loads a BMP file. Throws PlatformError: the file-open text when the file
    // cannot be read, "Bitmap ist ungültig" when it is no bitmap. On failure
    // the picture keeps what it had.
    void LoadFromFile(const std::string& path);
    // The same from a BMP file's bytes (pictures built into the program).
    void LoadFromData(const QByteArray& data);

    // With see-through on, the pixels of the key colour are left out.
    bool transparent = false;

    // Bottom-left pixel of the loaded file; white for a two-colour file.
    QRgb KeyColor() const { return key_; }
    int Width() const { return opaque_.width(); }
    int Height() const { return opaque_.height(); }
    const QImage& Image() const { return opaque_; }

    // At its own size, never scaled.
    void Draw(QPainter& painter, int x, int y) const;

private:
    QImage opaque_; // RGB32
    QImage keyed_;  // premultiplied ARGB32 with the key colour fully transparent
    QRgb key_ = qRgb(255, 255, 255);
};

// The largest picture taken: far above any board picture (30 by 30 cells,
// a 40 by 40 background tile), still a sane amount of memory.
inline constexpr std::int64_t MaxBitmapSide = 16384;
inline constexpr std::int64_t MaxBitmapPixels = 16 * 1024 * 1024;

// Whether a BMP file's headers are consistent with its size: the "BM" mark,
// an info header inside the file, sides of 1 to MaxBitmapSide pixels and at
// most MaxBitmapPixels in all, and all the rows an uncompressed picture
// declares present in the file.
bool BitmapHeaderIsSound(const QByteArray& data);

// Decodes a BMP file's bytes into an RGB32 image and its key colour;
// throws PlatformError("Bitmap ist ungültig") for anything else.
QImage DecodeBitmap(QByteArray data, QRgb& keyColor);

// An image with the key colour made fully transparent (for icons).
QImage WithoutKeyColor(const QImage& image, QRgb keyColor);

} // namespace tamblox
