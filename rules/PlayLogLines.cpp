#include "rules/PlayLogLines.h"

#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "rules/Collections.h"
#include "rules/Moves.h"

namespace tamblox {

std::string PlayLogLevelName(const std::string& levelFile)
{
    // ".../packs/NAME/FILE", or "packs/NAME/FILE" itself.
    const std::size_t name = NameStart(levelFile);
    const std::size_t packs = std::string(PacksFolder).size();
    // A path without a directory has name 0, and name - 1 would wrap round.
    if (name > 0) {
        const std::size_t folder = NameStart(levelFile.substr(0, name - 1));
        // The packs folder must begin the path or follow a slash, so a folder whose name merely
        // ends the same way does not count.
        if (folder >= packs && (folder == packs || levelFile[folder - packs - 1] == '/')) {
            std::string inPacks = levelFile.substr(folder - packs);
            if (IsPackLevelName(inPacks))
                return inPacks;
        }
    }
    return FileNameOf(levelFile);
}

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog)
{
    TextLines lines;
    lines.reserve(moveLog.size() + 1);
    lines.push_back(PlayLogLevelName(levelFile));
    lines.insert(lines.end(), moveLog.begin(), moveLog.end());
    return lines;
}

PlayLog ReadPlayLog(const TextLines& lines)
{
    PlayLog log;
    log.levelName = LineAt(lines, 0);
    log.namesALevelOfOurs = log.levelName.find('/') == std::string::npos || IsPackLevelName(log.levelName);
    // LineAt has thrown for an empty log by now; otherwise size() - 1 would wrap to a huge number.
    log.moves.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i)
        log.moves.push_back(DirectionFromMoveWord(lines[i]));
    return log;
}

TextLines MoveWords(const std::vector<Direction>& moves)
{
    TextLines words;
    words.reserve(moves.size());
    for (Direction d : moves)
        words.emplace_back(MoveWord(d));
    return words;
}

} // namespace tamblox
