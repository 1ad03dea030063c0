#include "rules/LevelScan.h"

#include "levelfile/LevelFile.h"
#include "levelfile/TextLines.h"


namespace tamblox {

void ScanLevelFiles(const std::string& directory, LevelRows& list)
{
    for (std::string& path : ListLevelFiles(directory)) {
        // A file that cannot be read, or has no line, has no title: it is left out.
        std::optional<std::string> title = ReadFirstTextLine(path, LevelFileLimit);
        if (title)
            list.emplace_back(std::move(*title), TGFile{std::move(path)});
    }
}

} // namespace tamblox
