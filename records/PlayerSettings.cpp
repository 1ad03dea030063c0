// The player's settings file: a header, then "marks=0|1", "zoom=1|2|3" and
// "collection=PATH" (left out when there is none).
#include "records/PlayerSettings.h"

#include "levelfile/TextLines.h"
#include "records/RecordBook.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace tamblox {

namespace {

constexpr const char* FileName = "settings.txt";
constexpr const char* Header = "Quorvane - Tamblox settings 1";
constexpr std::size_t SettingsLimit = 65536;
constexpr const char* CollectionKey = "collection=";

} // namespace

PlayerSettings ReadPlayerSettings(const std::string& directory)
{
    PlayerSettings settings;
    try {
        const TextLines lines = ReadTextLines(directory + FileName, SettingsLimit);
        if (lines.empty() || lines[0] != Header)
            return settings;
        for (const std::string& line : lines) {
            if (line == "marks=1")
                settings.marks = true;
            else if (line == "zoom=2" || line == "zoom=3")
                settings.zoom = line.back() - '0';
            else if (line.rfind(CollectionKey, 0) == 0)
                settings.collection = line.substr(std::string_view(CollectionKey).size());
        }
    } catch (const std::exception&) {
        return {};
    }
    return settings;
}

void WritePlayerSettings(const std::string& directory, const PlayerSettings& settings)
{
    MakePrivateDirectory(directory);
    const std::string path = directory + FileName;
    // Anything but a settings file of ours is put aside, not written over
    // or through: a link, a directory, a file of other content.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        bool ours = false;
        if (S_ISREG(info.st_mode))
            try {
                const TextLines lines = ReadTextLines(path, SettingsLimit, 1);
                ours = !lines.empty() && lines[0] == Header;
            } catch (const std::exception&) {
            }
        if (!ours)
            PutAside(path);
    }
    TextLines lines = {Header, std::string("marks=") + (settings.marks ? "1" : "0"),
                       "zoom=" + std::to_string(settings.zoom)};
    // A path that is no single line is not kept.
    if (!settings.collection.empty() && settings.collection.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos)
        lines.push_back(CollectionKey + settings.collection);
    WriteOwnTextFile(path, lines, OnExisting::ReplaceFile);
}

} // namespace tamblox
