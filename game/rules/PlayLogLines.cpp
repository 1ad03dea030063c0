/*
 * Puts a play log together: the level's bare file name first, then the moves unchanged, so a log
 * does not tell the level's folder.
 */
#include "PlayLogLines.h"

namespace tamblox {

std::string FileNameOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TextLines BuildPlayLogLines(const std::string& levelFile, const TextLines& moveLog)
{
    TextLines lines;
    lines.reserve(moveLog.size() + 1);
    lines.push_back(FileNameOf(levelFile));
    lines.insert(lines.end(), moveLog.begin(), moveLog.end());
    return lines;
}

} // namespace tamblox
