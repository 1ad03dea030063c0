// Texts of files (titles, lines) are bytes; paths are the system's bytes.
// These helpers move them in and out of Qt strings.
#pragma once

#include <QString>

#include <string>

namespace tamblox {

// File text for display: UTF-8 when it is valid UTF-8, otherwise each byte
// is one Latin-1 character (older files written in an 8-bit code page).
QString FromFileText(const std::string& bytes);
// A title to show in a list, a label or a result text: FromFileText of at
// most its first 256 bytes, followed by "…" when it is longer. The title
// itself (what is compared and written) stays whole.
QString TitleForDisplay(const std::string& bytes);

// Text typed by the user, as written to a file (UTF-8).
std::string ToFileText(const QString& text);

// A path as the system's bytes, and back.
std::string ToLocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

} // namespace tamblox
