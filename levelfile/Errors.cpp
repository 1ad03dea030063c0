#include "levelfile/Errors.h"

#include <cstring>

namespace tamblox {

std::string SystemReason(int errorNumber)
{
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

std::string FileOpenErrorText(const std::string& path, int errorNumber)
{
    return "Datei " + path + " kann nicht geöffnet werden. " + SystemReason(errorNumber);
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
    return "'" + text + "' ist kein gültiger Integerwert";
}

std::string InvalidBitmapErrorText()
{
    return "Bitmap ist ungültig";
}

} // namespace tamblox
