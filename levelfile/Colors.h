// Colour values and their text form in level files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamblox {

// 0x00BBGGRR for a plain colour, 0xFF0000nn for system colour nn, or one of
// the two special values below.
using ColorValue = std::uint32_t;

inline constexpr ColorValue clNone = 0x1FFFFFFF;    // the element is not drawn at all
inline constexpr ColorValue clDefault = 0x20000000;

struct ColorName {
    std::string_view name;
    ColorValue value;
};

// The 52 named colours: 20 plain, 30 system, 2 special. No two share a value.
extern const ColorName ColorTable[52];

// The value of a colour text; throws PlatformError with the invalid-integer text.
ColorValue StringToColor(const std::string& text);

// The table name of a value, or "$" and eight upper-case hex digits.
std::string ColorToString(ColorValue value);

// The integer-text rules on their own: leading spaces, optional sign, a
// decimal or hexadecimal ($, x, X, 0x, 0X) number, nothing after it.
std::optional<std::uint32_t> ParseIntegerText(std::string_view text);

// The on-screen colour of a value as 0xRRGGBB; system colours use the
// classic desktop defaults. Not meaningful for clNone.
std::uint32_t ColorToRgb(ColorValue value);

// The plain colour value (0x00BBGGRR) of an on-screen colour 0xRRGGBB.
ColorValue ColorFromRgb(std::uint32_t rgb);

} // namespace tamblox
