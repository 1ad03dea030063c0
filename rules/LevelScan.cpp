#include "rules/LevelScan.h"

#include "levelfile/Paths.h"
#include "levelfile/TextLines.h"

#include <dirent.h>

namespace tamblox {

void ScanLevelFiles(const std::string& directory, LevelRows& list)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        const std::string path = directory + name;
        if (!IsExistingFile(path))
            continue;
        std::string extension = ExtensionOf(name);
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        if (extension != ".qulev")
            continue;
        // A file that cannot be read, or has no line, has no title: it is left out.
        std::optional<std::string> title = ReadFirstTextLine(path, LevelFileLimit);
        if (!title)
            continue;
        list.emplace_back(std::move(*title), TGFile{path});
    }
    ::closedir(dir);
}

} // namespace tamblox
