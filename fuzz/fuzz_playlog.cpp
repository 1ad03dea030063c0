// Fuzz target: a play log's lines replayed by the rules on a small level
// with every kind of cell.
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "levelfile/LevelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TextLines level = {
        "T", "clWhite", "clWhite", "clWhite", "", "x0123456789x",
        "0wwwwwwwwwwx", "1wp b a z wx", "2w  g iob wx", "3w b u a  wx", "4w a  b  zwx",
        "5wwwwwwwwwwx", "6          x", "7 b a p   ox", "8          x", "9          x", "xxxxxxxxxxxx",
    };
    const TextLines lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (lines.empty())
        return 0;
    const PlayLog log = ReadPlayLog(lines);
    if (log.moves.size() + 1 != lines.size() || log.levelName != lines[0])
        std::abort();
    // A name without "/" is ours; one with is ours only as "packs/NAME/FILE",
    // never reaching up or into a hidden folder.
    const std::string& name = lines[0];
    const bool plain = name.find('/') == std::string::npos;
    const bool inPacks = name.rfind("packs/", 0) == 0 && std::count(name.begin(), name.end(), '/') == 2
                         && name.find("/.") == std::string::npos && name.find("//") == std::string::npos
                         && name.back() != '/';
    if (log.namesALevelOfOurs != (plain || inPacks))
        std::abort();
    PlayState state = StartOf(ReadGameBoard(level));
    TextLines moveLog;
    for (const std::optional<Direction>& d : log.moves) {
        if (!d)
            continue;
        const MoveResult result = ApplyMove(state, *d);
        if (result.stepped)
            moveLog.emplace_back(MoveWord(*d));
        if (state.playerX < 0 || state.playerX > 9 || state.playerY < 0 || state.playerY > 9 || state.aimsLeft < 0)
            std::abort();
        if (result.finished)
            break;
    }
    // A log saved from the steps made names the level and holds the steps.
    const TextLines saved = BuildPlayLogLines("/some/dir/level.qulev", moveLog);
    if (saved.size() != moveLog.size() + 1 || saved[0] != "level.qulev")
        std::abort();
    return 0;
}
