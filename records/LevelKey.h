// The key a level is known by in the records: its cells and its three
// colours, so that an edited level starts without a record and a renamed one
// keeps it.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
#include "levelfile/TextLines.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tamblox {

// The key of a level: its cells and its three colours, as 32 hex digits.
std::string LevelKey(const BoardCells& cells, ColorValue background, ColorValue lineA, ColorValue lineB);
// The key of a level file's lines; nothing for lines that are no level.
std::optional<std::string> LevelKeyOf(const TextLines& lines);
// Whether a text is a key as LevelKey writes it.
bool IsLevelKey(const std::string& text);

// The keys of level files by path, each file read again only when its
// modification time or size changed: the level list asks for every row
// whenever it shows the records.
class LevelKeyCache {
public:
    // Nothing for a file that is not a regular file or holds no level.
    std::optional<std::string> Of(const std::string& path);

private:
    // By path: the file's stamp when read, and its key.
    std::map<std::string, std::pair<std::string, std::optional<std::string>>> keys_;
};

} // namespace tamblox
