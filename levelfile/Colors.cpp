/*
 * Turns colours from level-file text into 32-bit values and back, and between those values and
 * on-screen RGB. One table serves both text directions: reading tries its names first and then the
 * integer rules, while writing looks for the value in it and falls back to hexadecimal. Either
 * written form reads back to the same value. The functions share nothing but constant data, so
 * they can be called in any order.
 */
#include "levelfile/Colors.h"

#include "levelfile/Errors.h"

namespace tamblox {

namespace {

// Red sits in the lowest byte, so Plain(166, 202, 240) is 0x00F0CAA6. Each part must stay within 0
// to 255, since a larger one would carry into the next channel.
constexpr ColorValue Plain(unsigned r, unsigned g, unsigned b) { return r + 256u * g + 65536u * b; }
// The top byte sets bit 31, the bit ColorToRgb tests: System(15) is 0xFF00000F.
constexpr ColorValue System(unsigned n) { return 0xFF000000u + n; }

} // namespace

// Number 25 has no name here, so ColorToString writes it as "$FF000019". The array bound must
// match the entries: a spare element would have an empty name, which an empty text would then
// match.
const ColorName ColorTable[52] = {
    {"clBlack", Plain(0, 0, 0)},
    {"clMaroon", Plain(128, 0, 0)},
    {"clGreen", Plain(0, 128, 0)},
    {"clOlive", Plain(128, 128, 0)},
    {"clNavy", Plain(0, 0, 128)},
    {"clPurple", Plain(128, 0, 128)},
    {"clTeal", Plain(0, 128, 128)},
    {"clGray", Plain(128, 128, 128)},
    {"clSilver", Plain(192, 192, 192)},
    {"clRed", Plain(255, 0, 0)},
    {"clLime", Plain(0, 255, 0)},
    {"clYellow", Plain(255, 255, 0)},
    {"clBlue", Plain(0, 0, 255)},
    {"clFuchsia", Plain(255, 0, 255)},
    {"clAqua", Plain(0, 255, 255)},
    {"clWhite", Plain(255, 255, 255)},
    {"clMoneyGreen", Plain(192, 220, 192)},
    {"clSkyBlue", Plain(166, 202, 240)},
    {"clCream", Plain(255, 251, 240)},
    {"clMedGray", Plain(160, 160, 164)},
    {"clScrollBar", System(0)},
    {"clBackground", System(1)},
    {"clActiveCaption", System(2)},
    {"clInactiveCaption", System(3)},
    {"clMenu", System(4)},
    {"clWindow", System(5)},
    {"clWindowFrame", System(6)},
    {"clMenuText", System(7)},
    {"clWindowText", System(8)},
    {"clCaptionText", System(9)},
    {"clActiveBorder", System(10)},
    {"clInactiveBorder", System(11)},
    {"clAppWorkSpace", System(12)},
    {"clHighlight", System(13)},
    {"clHighlightText", System(14)},
    {"clBtnFace", System(15)},
    {"clBtnShadow", System(16)},
    {"clGrayText", System(17)},
    {"clBtnText", System(18)},
    {"clInactiveCaptionText", System(19)},
    {"clBtnHighlight", System(20)},
    {"cl3DDkShadow", System(21)},
    {"cl3DLight", System(22)},
    {"clInfoText", System(23)},
    {"clInfoBk", System(24)},
    {"clHotLight", System(26)},
    {"clGradientActiveCaption", System(27)},
    {"clGradientInactiveCaption", System(28)},
    {"clMenuHighlight", System(29)},
    {"clMenuBar", System(30)},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

namespace {

// Folds the letters A to Z alone, whatever the locale; other bytes must be equal as they stand.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Gives -1 for a character that is no digit, which the caller tests by its sign.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The result is a bit pattern, not a signed number: "-1" gives 0xFFFFFFFF. Blanks other than
// leading spaces make the text invalid.
std::optional<std::uint32_t> ParseIntegerText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign comes before the prefix, so "-$10" is read as minus 16, the pattern 0xFFFFFFF0.
    std::string_view rest = text.substr(i);
    std::size_t prefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;

    std::uint64_t value = 0;
    if (prefix > 0) {
        std::string_view digits = rest.substr(prefix);
        // A prefix without digits, such as "$" or "0x", is no number.
        if (digits.empty())
            return std::nullopt;
        for (char c : digits) {
            int d = HexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + unsigned(d);
            // Testing after each digit keeps the value within 32 bits before the next
            // multiplication, so even a very long text cannot wrap the 64-bit sum.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
    } else {
        if (rest.empty())
            return std::nullopt;
        // Decimal text keeps to the signed 32-bit range: 2147483648 passes only with a minus.
        // Hexadecimal text may use all 32 bits, which system colours need.
        const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
        for (char c : rest) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + unsigned(c - '0');
            if (value > limit)
                return std::nullopt;
        }
    }
    // Unsigned subtraction wraps by definition, so "-5" becomes 0xFFFFFFFB without signed
    // overflow.
    auto pattern = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - pattern) : pattern;
}

// Names are compared untrimmed: " clRed" matches no entry, then fails as an integer at the "c",
// and throws.
ColorValue StringToColor(const std::string& text)
{
    for (const ColorName& entry : ColorTable)
        if (EqualsIgnoringAsciiCase(text, entry.name))
            return entry.value;
    if (auto value = ParseIntegerText(text))
        return *value;
    throw PlatformError(InvalidIntegerErrorText(text));
}

std::string ColorToString(ColorValue value)
{
    for (const ColorName& entry : ColorTable)
        if (entry.value == value)
            return std::string(entry.name);
    static const char hex[] = "0123456789ABCDEF";
    std::string text = "$";
    // Starts at the top four bits and keeps leading zeros: 0x00999999 becomes "$00999999".
    for (int shift = 28; shift >= 0; shift -= 4)
        text += hex[(value >> shift) & 0xF];
    return text;
}

std::uint32_t ColorToRgb(ColorValue value)
{
    // Classic desktop defaults for the system colour numbers 0..30.
    static constexpr std::uint32_t systemColors[31] = {
        0xC8C8C8, 0x3A6EA5, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    // Only the low byte picks the system colour, and numbers from 31 up give black. clDefault has
    // bit 31 clear, so it takes the plain path below and also comes out black.
    if (value & 0x80000000u) {
        unsigned n = value & 0xFFu;
        return n < 31 ? systemColors[n] : 0x000000;
    }
    // Red and blue change places: 0x00F0CAA6 becomes 0xA6CAF0.
    unsigned r = value & 0xFF, g = (value >> 8) & 0xFF, b = (value >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// Bits above the low 24 are dropped, so the result can never be a system or special value.
ColorValue ColorFromRgb(std::uint32_t rgb)
{
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return Plain(r, g, b);
}

} // namespace tamblox
