// Fuzz target: colour texts, and their way back from a value.
#include "levelfile/Colors.h"
#include "levelfile/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ColorValue value = StringToColor(text);
        if (StringToColor(ColorToString(value)) != value)
            std::abort();
    } catch (const PlatformError& error) {
        // the error quotes the text cut short
        if (std::string(error.what()).size() > 200)
            std::abort();
    }
    if (size >= 4) {
        ColorValue value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | data[i];
        if (StringToColor(ColorToString(value)) != value)
            std::abort();
    }
    return 0;
}
