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
std::string FileOpenErrorText(const std::string& path, const std::string& reason);
// "Datei "<path>" kann nicht erstellt werden. <reason>"
std::string FileCreateErrorText(const std::string& path, int errorNumber);
std::string FileCreateErrorText(const std::string& path, const std::string& reason);
// "Listenindex überschreitet das Maximum (<index>)"
std::string ListIndexErrorText(long long index);
// "'<text>' ist kein gültiger Integerwert"; a long text is quoted cut short
// (QuotedForDisplay), so that the box stays readable.
std::string InvalidIntegerErrorText(const std::string& text);
// "Bitmap ist ungültig"
std::string InvalidBitmapErrorText();

// The system's reason text for an errno value.
std::string SystemReason(int errorNumber);

// Reasons of our own, for limits the system does not have.
inline constexpr const char* NotARegularFileReason = "Not a regular file";
std::string FileTooLargeReason(std::size_t limit);

// Where to cut a text to at most maxBytes for display: no UTF-8 character
// is split (a text in an 8-bit code page loses at most three more bytes).
std::size_t DisplayCut(const std::string& text, std::size_t maxBytes);

// A text to quote in a message: at most maxBytes of it, cut at a UTF-8
// character boundary and followed by "…" when it is longer.
std::string QuotedForDisplay(const std::string& text, std::size_t maxBytes = 100);

} // namespace tamblox
