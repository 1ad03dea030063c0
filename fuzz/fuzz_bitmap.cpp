// Fuzz target: the BMP decoder with its header checks and see-through key.
#include "levelfile/Errors.h"
#include "platform/Picture.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        QRgb key = 0;
        const QImage image = DecodeBitmap(bytes, key);
        if (image.isNull() || image.width() > MaxBitmapSide || image.height() > MaxBitmapSide)
            std::abort();
        const QImage keyed = WithoutKeyColor(image, key);
        if (keyed.size() != image.size())
            std::abort();
    } catch (const PlatformError&) {
        // "Bitmap ist ungültig"
    }
    return 0;
}
