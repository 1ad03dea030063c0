// The player's settings file: a header, then "marks=0|1" and "zoom=1|2|3".
#include "records/PlayerSettings.h"

#include "levelfile/TextLines.h"
#include "records/RecordBook.h"

#include <cerrno>
#include <sys/stat.h>

namespace tamblox {

namespace {

constexpr const char* FileName = "settings.txt";
constexpr const char* Header = "Quorvane - Tamblox settings 1";

} // namespace

PlayerSettings ReadPlayerSettings(const std::string& directory)
{
    PlayerSettings settings;
    try {
        const TextLines lines = ReadTextLines(directory + FileName, 4096);
        if (lines.empty() || lines[0] != Header)
            return settings;
        for (const std::string& line : lines) {
            if (line == "marks=1")
                settings.marks = true;
            else if (line == "zoom=2" || line == "zoom=3")
                settings.zoom = line.back() - '0';
        }
    } catch (const std::exception&) {
        return {};
    }
    return settings;
}

void WritePlayerSettings(const std::string& directory, const PlayerSettings& settings)
{
    MakePrivateDirectory(directory);
    WriteTextLines(directory + FileName, {Header, std::string("marks=") + (settings.marks ? "1" : "0"),
                                          "zoom=" + std::to_string(settings.zoom)});
}

} // namespace tamblox
