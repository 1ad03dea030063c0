// levelgen: levels as level files: the shipped packs, the levels the
// editor's Generate a level makes, and the sets of the checker's benchmark.
//
//   levelgen --pack NAME [--proofs DIR] OUTDIR [SEED]
//   levelgen --boxes N [--one-way] [--difficulty easy|medium|hard] OUTDIR [COUNT] [SEED]
//   levelgen [--kind designer|walled|open] OUTDIR [COUNT] [SEED]
//
// --pack makes a shipped pack (first-steps, rooms, one-way, masters) from
// its seed (the pack's own when none is given): its levels, in order of
// difficulty, as "0001 Rooms 1.qulev" ...; with --proofs, a play log of one
// best solution of each beside a table of the levels' measures
// (proofs.txt). --boxes makes the levels the editor's Generate a level
// makes: "Generated: 6 boxes, one-way tiles, hard, seed 123" is made again
// by `levelgen --boxes 6 --one-way --difficulty hard OUTDIR 1 123`.
//
// COUNT levels (default 100) of the kind: designer, 5 to 8 boxes in walled
// 10 by 10 rooms with 6 to 16 inner walls, every fourth with one-way tiles;
// walled, 9 to 14 boxes in such rooms; open, 6 to 14 boxes in rooms with 0
// to 2 inner walls; in the last two, every fourth with one-way tiles and
// every fifth with a box beyond the aims. The same SEED (default 1) gives
// the same set.
#include "levelfile/CommandLine.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/TextLines.h"
#include "levelfile/PlainNotation.h"
#include "rules/PlayLogLines.h"
#include "solver/LevelGenerator.h"
#include "solver/Packs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace tamblox;

namespace {

constexpr const char* UsageText =
    "usage: levelgen --pack first-steps|rooms|one-way|masters [--proofs DIR] [--] OUTDIR [SEED]\n"
    "       levelgen --boxes N [--one-way] [--difficulty easy|medium|hard] [--] OUTDIR [COUNT] [SEED]\n"
    "       levelgen [--kind designer|walled|open] [--] OUTDIR [COUNT] [SEED]\n"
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
    Grade grade = Grade::Medium;
    bool oneWay = false, kindGiven = false, gradeGiven = false;
    const PackPlan* pack = nullptr;
    std::string proofs; // --proofs DIR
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
        const auto n = i + 1 < argc ? ParseWholeNumber(argv[++i], 2, 8) : std::nullopt;
        if (!n)
            return Usage("--boxes takes a whole number from 2 to 8");
        request.boxes = int(*n);
    } else if (arg == "--difficulty") {
        const std::optional<Grade> grade = i + 1 < argc ? GradeFromWord(argv[++i]) : std::nullopt;
        if (!grade)
            return Usage("--difficulty takes easy, medium or hard");
        request.grade = *grade;
        request.gradeGiven = true;
    } else if (arg == "--pack") {
        request.pack = i + 1 < argc ? FindPack(argv[++i]) : nullptr;
        if (!request.pack)
            return Usage("--pack takes first-steps, rooms, one-way or masters");
    } else if (arg == "--proofs") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
            return Usage("--proofs takes a directory");
        request.proofs = argv[++i];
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

// A file of the set; false, said, when it cannot be written. A set made
// again replaces its files; a link there is refused.
bool WriteLines(const std::string& path, const TextLines& lines)
{
    try {
        WriteOwnTextFile(path, lines, OnExisting::ReplaceFile);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelgen: %s\n", Printable(error.what()).c_str());
        return false;
    }
}

bool WriteLevel(const std::string& path, const std::string& title, const BoardCells& cells)
{
    return WriteLines(path, BuildLevelLines(title, DefaultLevelColors[0], DefaultLevelColors[1], DefaultLevelColors[2], cells));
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
    int status = 0;
    const auto write = [&](int made, std::uint32_t at, const BoardCells& cells) {
        char number[16];
        std::snprintf(number, sizeof number, "gen%04d", made);
        const std::string title = "Generated " + std::to_string(made) + " (seed " + std::to_string(at) + ")";
        if (!WriteLevel(outdir + "/" + number + LevelFileExtension, title, cells))
            status = 1;
        return status == 0 && std::uint64_t(made) < count;
    };
    if (request.boxes > 0) {
        // The editor's request: each level from the seed after the last.
        for (std::uint32_t at = seed, made = 1;; ++made) {
            const std::optional<RequestedLevel> level =
                FindRequestedPuzzle(request.boxes, request.oneWay, request.grade, at, nullptr, {});
            if (!level || !write(int(made), level->seed, level->puzzle.cells))
                break;
            at = level->seed + 1;
        }
        return status;
    }
    ForEachGeneratedLevel(
        seed, [&](int index, std::uint32_t at) { return SetLevel(request.kind, index, at); },
        [&](const GeneratedLevel& level) { return write(level.index + 1, level.seed, level.cells); });
    return status;
}

// Writes a pack: its levels into OUTDIR, their proofs into the proofs
// directory when one is asked for.
int WritePack(const std::string& outdir, std::uint32_t seed, const Request& request)
{
    const PackPlan& plan = *request.pack;
    for (const std::string& dir : {outdir, request.proofs}) {
        std::error_code failed;
        if (!dir.empty() && (std::filesystem::create_directories(dir, failed), failed)) {
            std::fprintf(stderr, "levelgen: %s: %s\n", Printable(dir).c_str(), failed.message().c_str());
            return 1;
        }
    }
    const std::vector<Puzzle> pack = MakePack(plan, seed, [&](int made) {
        if (made % 50 == 0)
            std::fprintf(stderr, "levelgen: %s: %d of %d levels made to choose from\n", plan.name.c_str(), made,
                         plan.candidates);
    });
    TextLines table = {"# " + plan.title + ": levelgen --pack " + plan.name + " OUTDIR " + std::to_string(seed),
                       "# file, boxes, moves, pushes, box changes, stuck share, difficulty"};
    for (std::size_t i = 0; i < pack.size(); ++i) {
        const Puzzle& level = pack[i];
        const std::string title = plan.title + " " + std::to_string(i + 1);
        const std::string name = CollectionFileName(int(i + 1), title); // "0001 Rooms 1.qulev"
        const std::string stem = name.substr(0, name.size() - LevelFileExtension.size());
        if (!WriteLevel(outdir + "/" + name, title, level.cells))
            return 1;
        const int boxes = int(std::count_if(level.cells.begin(), level.cells.end(), HoldsBox));
        char line[200];
        std::snprintf(line, sizeof line, "%s\t%d\t%d\t%d\t%d\t%.3f\t%.1f", name.c_str(),
                      boxes, level.measure.parts.moves, level.measure.parts.pushes, level.measure.parts.boxChanges,
                      level.measure.parts.stuckShare, level.measure.difficulty);
        table.push_back(line);
        if (!request.proofs.empty()
            && !WriteLines(request.proofs + "/" + stem + PlayLogFileExtension,
                           BuildPlayLogLines(name, MoveWords(level.measure.solution))))
            return 1;
    }
    if (!request.proofs.empty() && !WriteLines(request.proofs + "/proofs.txt", table))
        return 1;
    for (const std::string& line : table)
        std::printf("%s\n", line.c_str());
    return int(pack.size()) == plan.levels ? 0 : 1;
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
    if (request.gradeGiven && request.boxes == 0)
        return Usage("--difficulty goes with --boxes");
    if (!request.proofs.empty() && !request.pack)
        return Usage("--proofs goes with --pack");
    if (request.pack) {
        if (request.kindGiven || request.boxes > 0)
            return Usage("--pack goes with neither --kind nor --boxes");
        if (positional.empty() || positional.size() > 2 || positional[0].empty())
            return Usage("an output directory (and a seed) expected");
        const auto seed = positional.size() > 1 ? ParseWholeNumber(positional[1], 0, 0xFFFFFFFFu)
                                                : std::optional<std::uint64_t>(request.pack->seed);
        if (!seed)
            return Usage("SEED is a whole number from 0 to 4294967295");
        return WritePack(positional[0], std::uint32_t(*seed), request);
    }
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
