#include "rules/PlayLogLines.h"

#include "levelfile/Paths.h"

namespace tamblox {

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog)
{
    TextLines lines;
    lines.reserve(moveLog.size() + 1);
    lines.push_back(FileNameOf(levelFile));
    lines.insert(lines.end(), moveLog.begin(), moveLog.end());
    return lines;
}

} // namespace tamblox
