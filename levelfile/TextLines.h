// Text files as lists of lines. Bytes pass through unchanged in both directions.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblox {

using TextLines = std::vector<std::string>;

// The most that the readers take from a file of each kind, far above any
// real file: a level file has about 210 bytes, a play log one short line a
// move, a picture of the game a few kilobytes. A larger file is refused
// with the file-open error and a reason of our own.
inline constexpr std::size_t LevelFileLimit = std::size_t(1) << 20;  // 1 MiB
inline constexpr std::size_t PlayLogLimit = std::size_t(1) << 20;    // 1 MiB, about 150,000 moves
inline constexpr std::size_t PlainLevelLimit = std::size_t(16) << 20; // 16 MiB, collections of levels
inline constexpr std::size_t BitmapFileLimit = std::size_t(64) << 20; // 64 MiB

// Every line a reader of level files uses lies in the first 17 (title,
// colours, rows; the last line is never a row line, and 17 lines make line
// 15 the last row line either way), and those of an imported level in the
// first 13. Reading no further gives the same level.
inline constexpr std::size_t LevelFileLines = 17;
inline constexpr std::size_t PlainLevelLines = 13;

inline constexpr std::size_t AllLines = std::numeric_limits<std::size_t>::max();

// Cuts text into lines: CR LF, a lone CR and a lone LF each end a line, a NUL
// ends the text, and a break at the very end makes no empty last line. Stops
// after maxLines lines.
TextLines SplitTextLines(std::string_view text, std::size_t maxLines = AllLines);
// The same lines one at a time, without a copy, until visit returns false.
void ForEachTextLine(std::string_view text, const std::function<bool(std::string_view line)>& visit);

// The bytes of a whole regular file of at most `limit` bytes; throws
// PlatformError with the file-open text when the file cannot be opened or
// read, is no regular file (a directory, a pipe, a device) or is larger.
// Never blocks on a pipe.
std::string ReadFileBytes(const std::string& path, std::size_t limit);

// Reads a whole file as above and cuts it into (at most maxLines) lines.
TextLines ReadTextLines(const std::string& path, std::size_t limit, std::size_t maxLines = AllLines);

// Only the first line of a file (what the level list needs for a title), or
// nothing when the file has no line, cannot be read, is no regular file or is
// larger than `limit`. Reads no further than the first line break.
std::optional<std::string> ReadFirstTextLine(const std::string& path, std::size_t limit);

// Joins lines, each followed by CR LF.
std::string JoinTextLines(const TextLines& lines);

// Writes the lines, each followed by CR LF, replacing any earlier content.
//
// The content goes to a temporary file beside the target first and then
// replaces it in one rename, so a failure never leaves a half-written or
// emptied file; a replaced file keeps its permission bits. A path that is a
// symbolic link writes the file it points to and leaves the link in place.
// Where no temporary file can be made beside an existing file that may be
// written (a directory the user may not write), the content, made whole
// first, is written into the file itself. The file `keep` names (a play
// log's level) is never written, by any name or link. Throws PlatformError
// with the file-create text on failure.
void WriteTextLines(const std::string& path, const TextLines& lines, const std::string& keep = {});

// What a file written as one of its own does with what is at its name.
enum class OnExisting {
    Keep,         // anything there (a link included) is kept: nothing written
    ReplaceFile,  // a regular file is replaced; a link, a directory, a device is refused
    ReplaceEntry, // whatever is there but a directory is replaced itself, a link too
};

// Writes the lines as a file of its own at `path`, by one rename of a whole
// temporary file beside it: a symbolic link at that name is never written
// through, not even one planted while the lines were being made, and the
// file `keep` names (a play log's level) never replaced. With Keep: false,
// and nothing written, when anything has that name. A link planted after
// the last look is replaced itself, never what it points to. Throws
// PlatformError with the file-create text and the reason otherwise.
bool WriteOwnTextFile(const std::string& path, const TextLines& lines, OnExisting existing, const std::string& keep = {});

// Why WriteOwnTextFile would refuse `path` now, or nothing: the same looks,
// made before the lines exist (a command that works long for them says so
// first). A missing directory is a reason too, and with Keep anything there.
std::optional<std::string> OwnTextFileRefusal(const std::string& path, OnExisting existing, const std::string& keep = {});

// Reasons of WriteOwnTextFile, for callers that say them in their own words.
inline constexpr const char* IsALinkReason = "is a symbolic link, which is never written through";
inline constexpr const char* IsTheKeptFileReason = "is the level itself";
inline constexpr const char* ExistsReason = "already exists";

// Writes the lines into a new file made for them: false, and nothing
// written, when anything has that name already (a symbolic link included,
// which is never followed). Throws PlatformError with the file-create text
// on any other failure, and leaves no file behind.
bool WriteNewTextFile(const std::string& path, const TextLines& lines);

// Whether the regular file at `path` (not a link) holds exactly these
// bytes; false for anything else or a file that cannot be read.
bool FileHoldsExactly(const std::string& path, const std::string& bytes);

} // namespace tamblox
