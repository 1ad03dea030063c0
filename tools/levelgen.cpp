// quorvane_tamblox_levelgen: levels of a designer's size for the level
// checker's benchmark, as level files.
//
//   levelgen OUTDIR [COUNT] [SEED]
//
// COUNT levels (default 100) with 5 to 8 boxes in walled 10 by 10 rooms
// with 6 to 16 inner walls, every fourth with one-way tiles; the same SEED
// (default 1) gives the same set.
#include "levelfile/CommandLine.h"
#include "levelfile/LevelFile.h"
#include "levelfile/TextLines.h"
#include "tools/LevelGenerator.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tamblox;

int main(int argc, char* argv[])
{
    // An OUTDIR that starts with '-' is taken for a mistyped option
    // ("--help" made a directory of that name); "./-dir" still gives one.
    if (argc < 2 || argc > 4 || !*argv[1] || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: levelgen OUTDIR [COUNT] [SEED]\n");
        return 2;
    }
    const auto count = argc > 2 ? ParseWholeNumber(argv[2], 1, 100000) : std::optional<std::uint64_t>(100);
    const auto seed = argc > 3 ? ParseWholeNumber(argv[3], 0, 0xFFFFFFFFu) : std::optional<std::uint64_t>(1);
    if (!count || !seed) {
        std::fprintf(stderr, "levelgen: COUNT is a whole number from 1 to 100000, SEED from 0 to 4294967295\n");
        return 2;
    }
    std::error_code failed;
    std::filesystem::create_directories(argv[1], failed);
    if (failed) {
        std::fprintf(stderr, "levelgen: %s: %s\n", Printable(argv[1]).c_str(), failed.message().c_str());
        return 1;
    }
    std::uint32_t next = std::uint32_t(*seed);
    for (std::uint64_t made = 0; made < *count; ++next) {
        const std::optional<BoardCells> cells = GenerateLevel(DesignerSetLevel(int(made), next));
        if (!cells)
            continue;
        ++made;
        char name[64];
        std::snprintf(name, sizeof name, "gen%04llu.qulev", static_cast<unsigned long long>(made));
        const std::string title = "Generated " + std::to_string(made) + " (seed " + std::to_string(next) + ")";
        try {
            WriteTextLines(std::string(argv[1]) + "/" + name,
                           BuildLevelLines(title, DefaultLevelColors[0], DefaultLevelColors[1], DefaultLevelColors[2], *cells));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "levelgen: %s\n", Printable(error.what()).c_str());
            return 1;
        }
    }
    return 0;
}
