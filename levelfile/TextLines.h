// Text files as lists of lines. Bytes pass through unchanged in both directions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblox {

using TextLines = std::vector<std::string>;

// Cuts text into lines: CR LF, a lone CR and a lone LF each end a line, a NUL
// ends the text, and a break at the very end makes no empty last line.
TextLines SplitTextLines(std::string_view text);

// The bytes of a whole file; throws PlatformError with the file-open text
// when the file cannot be opened or read (a directory cannot).
std::string ReadFileBytes(const std::string& path);

// Reads a whole file and cuts it into lines; throws PlatformError with the
// file-open text when the file cannot be opened or read.
TextLines ReadTextLines(const std::string& path);

// Only the first line of a file (what the level list needs for a title), or
// nothing when the file has no line or cannot be read. Reads no further than
// the first line break.
std::optional<std::string> ReadFirstTextLine(const std::string& path);

// Joins lines, each followed by CR LF.
std::string JoinTextLines(const TextLines& lines);

// Writes the lines, each followed by CR LF, replacing any earlier content.
// The content goes to a temporary file beside the target first and then
// replaces it in one rename, so a failure never leaves a half-written or
// emptied file. Throws PlatformError with the file-create text on failure.
void WriteTextLines(const std::string& path, const TextLines& lines);

} // namespace tamblox
