#include "rules/PlayLogLines.h"

#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "rules/Moves.h"

namespace tamblox {

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog)
{
    TextLines lines;
    lines.reserve(moveLog.size() + 1);
    lines.push_back(FileNameOf(levelFile));
    lines.insert(lines.end(), moveLog.begin(), moveLog.end());
    return lines;
}

PlayLog ReadPlayLog(const TextLines& lines)
{
    PlayLog log;
    log.levelName = LineAt(lines, 0);
    log.namesALevelOfOurs = log.levelName.find('/') == std::string::npos;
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
