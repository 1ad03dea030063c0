// Path text: the name and extension parts of a path, and whether a path
// names a regular file. Paths are the system's bytes; "/" separates.
#pragma once

#include <string>

namespace tamblox {

// The extensions of the programs' two kinds of file, dot included.
inline const std::string LevelFileExtension = ".qulev";
inline const std::string PlayLogFileExtension = ".qulog";

// Whether a file name is a level file's by its extension, in any letter case.
bool HasLevelFileExtension(const std::string& name);

// Where the name part of a path starts: just after its last "/".
std::size_t NameStart(const std::string& path);

// The name of a path without its directory.
std::string FileNameOf(const std::string& path);

// The extension of a path's name, dot included, or empty. The extension is
// the part from the last "." of the name: a dot inside a directory name is
// no extension.
std::string ExtensionOf(const std::string& path);

// The path with a "/" at its end (an empty path gives "/").
std::string WithTrailingSlash(const std::string& path);

// The path with its extension replaced by the given one (dot included), or
// with it appended when the name has none: level.txt -> level.qulev,
// a.b.c -> a.b.qulev, dir.d/name -> dir.d/name.qulev.
std::string WithExtension(const std::string& path, const std::string& extension);

// The name of a path without its directory and without its extension.
std::string NameWithoutExtension(const std::string& path);

// True when anything at all has that name (a link to nothing included).
bool PathExists(const std::string& path);

// True when the path names an existing regular file (a link to one counts).
bool IsExistingFile(const std::string& path);

// A text (a level's title) as the name of a file in a folder: every "/" and
// control character made "_", and a leading "." too, so that the name stays
// in its folder and is no hidden file; cut to at most 200 bytes without
// splitting a UTF-8 character; "level" for an empty text.
std::string TitleAsFileName(const std::string& title);

} // namespace tamblox
