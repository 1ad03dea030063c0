/*
 * Splits and rebuilds path text at its last "/" and last ".", and asks the file system whether a
 * path exists. NameStart lets ExtensionOf ignore dots in directories; replacing or dropping an
 * extension then cuts by the length ExtensionOf returns. No state is kept between calls.
 */
#include "levelfile/Paths.h"

#include "levelfile/Errors.h"

#include <sys/stat.h>

namespace tamblox {

std::size_t NameStart(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string FileNameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtensionOf(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    // A dot that opens the name counts: ".qulev" is all extension, leaving an empty name without
    // it.
    return (dot == std::string::npos || dot < NameStart(path)) ? std::string() : path.substr(dot);
}

std::string WithExtension(const std::string& path, const std::string& extension)
{
    const std::string current = ExtensionOf(path);
    return path.substr(0, path.size() - current.size()) + extension;
}

std::string NameWithoutExtension(const std::string& path)
{
    const std::string name = FileNameOf(path);
    return name.substr(0, name.size() - ExtensionOf(name).size());
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    // lstat looks at a link itself; stat would fail on one whose target is gone.
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsExistingFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithTrailingSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

bool HasLevelFileExtension(const std::string& name)
{
    std::string extension = ExtensionOf(name);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension == LevelFileExtension;
}

std::string TitleAsFileName(const std::string& title)
{
    // Cutting first is enough, as each replacement below swaps one byte for one.
    std::string name = title.substr(0, DisplayCut(title, 200));
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    // This turns ".." into "_.", no longer the parent directory.
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    return name.empty() ? std::string("level") : name;
}

} // namespace tamblox
