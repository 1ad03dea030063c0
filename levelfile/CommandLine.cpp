/*
 * Checks numbers given as text and makes arbitrary text fit to print. The two parsers accept a
 * narrow set of characters and answer with an empty optional for anything else, leaving the
 * message to the caller. The printing function walks its input one UTF-8 sequence at a time and
 * escapes what it does not pass through. No function here keeps state.
 */
#include "levelfile/CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace tamblox {

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t least, std::uint64_t most)
{
    // The largest 64-bit number has 20 digits; a longer text is refused even when it is padded
    // with zeros.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        if (value > (most - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<double> ParseSeconds(std::string_view text, double most)
{
    // Digits, at most one point, digits: no sign, exponent, "inf" or "nan".
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return std::nullopt;
    }
    // ".5" and "5." are accepted, a lone "." is not.
    if (points > 1 || digits == 0)
        return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!(value > 0) || value > most)
        return std::nullopt;
    return value;
}

std::string Printable(std::string_view text)
{
    std::string out;
    auto escape = [&](unsigned char byte) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
        out += buffer;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Doubling the backslash keeps a name that really contains the characters \x1B distinct
        // from an escaped byte 1B.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // The length of a valid UTF-8 sequence starting here, or 0.
        std::size_t length = 0;
        std::uint32_t code = 0;
        // C0 and C1 could only start overlong forms and F5 upwards only codes above U+10FFFF, so
        // they keep length 0, as stray continuation bytes do.
        if (c >= 0xC2 && c <= 0xDF) { length = 2; code = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { length = 3; code = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { length = 4; code = c & 0x07; }
        // A sequence cut off by the end of the text is invalid; this test also keeps the loop
        // below from reading past the end.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 80 A6 goes from 0x2 over 0x80 to 0x2026.
            code = (code << 6) | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing above U+10FFFF, and no
        // C1 control characters (U+0080 to U+009F), which terminals obey.
        valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF))
                && !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x80 && code <= 0x9F);
        if (!valid) {
            // Just the first byte is escaped and reading resumes at the next, so a valid character
            // after a broken lead byte is kept.
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace tamblox
