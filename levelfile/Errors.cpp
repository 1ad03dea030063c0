/*
 * Puts together the message texts that other code throws or shows; nothing is thrown on purpose
 * here. The open and create messages each take either an error number, which is first turned into
 * the system's reason, or a finished reason. Quoted input passes through the shortening functions
 * at the end.
 */
#include "levelfile/Errors.h"

#include <cstring>

namespace tamblox {

std::string SystemReason(int errorNumber)
{
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    // The text may lie in the local buffer, so it is copied before the function returns.
    return text ? std::string(text) : std::string();
}

std::string FileOpenErrorText(const std::string& path, int errorNumber)
{
    return "Datei " + path + " kann nicht geöffnet werden. " + SystemReason(errorNumber);
}

std::string FileOpenErrorText(const std::string& path, const std::string& reason)
{
    return "Datei " + path + " kann nicht geöffnet werden. " + reason;
}

std::string FileCreateErrorText(const std::string& path, const std::string& reason)
{
    return "Datei \"" + path + "\" kann nicht erstellt werden. " + reason;
}

std::string FileCreateErrorText(const std::string& path, int errorNumber)
{
    return "Datei \"" + path + "\" kann nicht erstellt werden. " + SystemReason(errorNumber);
}

std::string ListIndexErrorText(long long index)
{
    return "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")";
}

std::string InvalidIntegerErrorText(const std::string& text)
{
    std::string message = "'";
    message += QuotedForDisplay(text);
    message += "' ist kein gültiger Integerwert";
    return message;
}

std::string FileTooLargeReason(std::size_t limit)
{
    // Whole mebibytes are shown as such: 4194304 gives "4 MiB", 1000 gives "1000 bytes".
    std::string size = limit % (1u << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
    return "The file is larger than " + size + ", the most read from a file of its kind";
}

std::size_t DisplayCut(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // The byte at the cut is the first one dropped; if it is a continuation byte, its character
    // began earlier. For "aé" (61 C3 A9) and a limit of 2, the cut moves from A9 to C3 and gives
    // 1.
    std::size_t cut = maxBytes;
    // Back off over UTF-8 continuation bytes (at most three).
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    return cut;
}

std::string QuotedForDisplay(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // The ellipsis adds three bytes, so the result can be longer than maxBytes.
    return text.substr(0, DisplayCut(text, maxBytes)) + "\u2026";
}

std::string InvalidBitmapErrorText()
{
    return "Bitmap ist ungültig";
}

} // namespace tamblox
