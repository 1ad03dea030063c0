// levelgen: levels for the level checker's benchmark, as level files.
//
//   levelgen [--kind designer|walled|open] OUTDIR [COUNT] [SEED]
//   levelgen --boxes N [--one-way] OUTDIR 1 SEED
//
// COUNT levels (default 100) of the kind: designer, 5 to 8 boxes in walled
// 10 by 10 rooms with 6 to 16 inner walls, every fourth with one-way tiles;
// walled, 9 to 14 boxes in such rooms; open, 6 to 14 boxes in rooms with 0
// to 2 inner walls; in the last two, every fourth with one-way tiles and
// every fifth with a box beyond the aims. The same SEED (default 1) gives
// the same set. --boxes makes the levels the editor's Generate a level
// makes: "Generated: 6 boxes, one-way tiles, seed 123" is made again by
// `levelgen --boxes 6 --one-way OUTDIR 1 123`.
#include "levelfile/CommandLine.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/TextLines.h"
#include "solver/LevelGenerator.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace tamblox;

namespace {

constexpr const char* UsageText = "usage: levelgen [--kind designer|walled|open] [--] OUTDIR [COUNT] [SEED]\n"
                                  "       levelgen --boxes N [--one-way] [--] OUTDIR [COUNT] [SEED]\n"
                                  "       levelgen --help | --version\n";

int Usage(const std::string& why)
{
    std::fprintf(stderr, "levelgen: %s\n%s", why.c_str(), UsageText);
    return 2;
}


// What the command line asks for.
struct Request {
    RoomKind kind = RoomKind::Designer;
    int boxes = 0; // --boxes: the editor's request
    bool oneWay = false, kindGiven = false;
};

// Takes the option at argv[i] (and its value, moving i onto it): nothing to
// go on, or the exit code when the command ends here (--help, --version, a
// wrong option).
std::optional<int> TakeOption(int argc, char* argv[], int& i, Request& request)
{
    const std::string arg = argv[i];
    if (arg == "--help") {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (arg == "--version") {
        std::printf("levelgen (Quorvane - Tamblox) %s\n", TAMBLOX_VERSION);
        return 0;
    }
    if (arg == "--boxes") {
        const auto n = i + 1 < argc ? ParseWholeNumber(argv[++i], 1, 20) : std::nullopt;
        if (!n)
            return Usage("--boxes takes a whole number from 1 to 20");
        request.boxes = int(*n);
    } else if (arg == "--one-way") {
        request.oneWay = true;
    } else if (arg == "--kind") {
        const std::string name = i + 1 < argc ? argv[++i] : "";
        if (name == "designer")
            request.kind = RoomKind::Designer;
        else if (name == "walled")
            request.kind = RoomKind::Walled;
        else if (name == "open")
            request.kind = RoomKind::Open;
        else
            return Usage("--kind takes designer, walled or open");
        request.kindGiven = true;
    } else {
        // An OUTDIR that starts with '-' comes after "--" (or as "./-dir").
        return Usage("unknown option \"" + Printable(arg) + "\"");
    }
    return std::nullopt;
}

// Writes the set: COUNT levels from SEED on; 1 when a file cannot be written.
int WriteSet(const std::string& outdir, std::uint64_t count, std::uint32_t seed, const Request& request)
{
    std::error_code failed;
    std::filesystem::create_directories(outdir, failed);
    if (failed) {
        std::fprintf(stderr, "levelgen: %s: %s\n", Printable(outdir).c_str(), failed.message().c_str());
        return 1;
    }
    auto settingsOf = [&](int index, std::uint32_t at) {
        return request.boxes > 0 ? DesignerRequest(request.boxes, request.oneWay, at) : SetLevel(request.kind, index, at);
    };
    int status = 0;
    ForEachGeneratedLevel(seed, settingsOf, [&](const GeneratedLevel& level) {
        const int made = level.index + 1;
        char number[16];
        std::snprintf(number, sizeof number, "gen%04d", made);
        const std::string name = number + LevelFileExtension;
        const std::string title = "Generated " + std::to_string(made) + " (seed " + std::to_string(level.seed) + ")";
        try {
            // A set made again replaces its files; a link there is refused.
            WriteOwnTextFile(outdir + "/" + name,
                             BuildLevelLines(title, DefaultLevelColors[0], DefaultLevelColors[1], DefaultLevelColors[2],
                                             level.cells),
                             OnExisting::ReplaceFile);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "levelgen: %s\n", Printable(error.what()).c_str());
            status = 1;
            return false;
        }
        return std::uint64_t(made) < count;
    });
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    Request request;
    bool optionsEnded = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (TakeEndOfOptions(arg, optionsEnded, positional))
            continue;
        if (arg.size() > 1 && arg[0] == '-') {
            if (const std::optional<int> end = TakeOption(argc, argv, i, request))
                return *end;
        } else {
            positional.push_back(arg);
        }
    }
    if (request.oneWay && request.boxes == 0)
        return Usage("--one-way goes with --boxes (the kinds of --kind choose their one-way tiles themselves)");
    if (request.kindGiven && request.boxes > 0)
        return Usage("--kind and --boxes do not go together");
    if (positional.empty() || positional.size() > 3 || positional[0].empty())
        return Usage("an output directory (and a count and a seed) expected");
    const auto count = positional.size() > 1 ? ParseWholeNumber(positional[1], 1, 100000) : std::optional<std::uint64_t>(100);
    const auto seed = positional.size() > 2 ? ParseWholeNumber(positional[2], 0, 0xFFFFFFFFu) : std::optional<std::uint64_t>(1);
    if (!count || !seed)
        return Usage("COUNT is a whole number from 1 to 100000, SEED from 0 to 4294967295");
    return WriteSet(positional[0], *count, std::uint32_t(*seed), request);
}
