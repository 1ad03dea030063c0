// The error texts that file reading and writing raise. They are the toolkit's
// own (German) texts, shown to the user unchanged by the error report.
#pragma once

#include <stdexcept>
#include <string>

namespace tamblox {

// Raised by the level-file and picture readers; what() is the text for the user (UTF-8).
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Datei <path> kann nicht geöffnet werden. <reason>"
std::string FileOpenErrorText(const std::string& path, int errorNumber);
// "Datei "<path>" kann nicht erstellt werden. <reason>"
std::string FileCreateErrorText(const std::string& path, int errorNumber);
// "Listenindex überschreitet das Maximum (<index>)"
std::string ListIndexErrorText(long long index);
// "'<text>' ist kein gültiger Integerwert"
std::string InvalidIntegerErrorText(const std::string& text);
// "Bitmap ist ungültig"
std::string InvalidBitmapErrorText();

// The system's reason text for an errno value.
std::string SystemReason(int errorNumber);

} // namespace tamblox
