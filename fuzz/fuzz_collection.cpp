// Fuzz target: a collection text as the game lists it. Every level is
// listed, in order, by a file name that stays in its folder; a level that
// can be played has exactly one player and cells a level file holds.
#include "levelfile/LevelFile.h"
#include "levelfile/PlainNotation.h"
#include "rules/Collections.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Collection collection = CollectionFromText(text);
    std::size_t maps = 0;
    ForEachPlainLevel(text, [&](PlainLevel&&) { return ++maps <= CollectionLevelLimit; });
    if (collection.levels.size() != std::min(maps, CollectionLevelLimit) || collection.cut != (maps > CollectionLevelLimit))
        std::abort();
    std::set<std::string> names;
    for (const CollectionLevel& level : collection.levels) {
        const std::string& name = level.fileName;
        if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || !names.insert(name).second)
            std::abort();
        if (!level.Playable())
            continue;
        if (std::count(level.cells.begin(), level.cells.end(), cePlayer) != 1)
            std::abort();
        const TextLines lines = BuildLevelLines(level.title, level.colors[0], level.colors[1], level.colors[2], level.cells);
        if (ReadBoardRows(lines) != level.cells)
            std::abort();
    }
    return 0;
}
