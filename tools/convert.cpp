// quorvane_tamblox_convert: a collection of levels in the plain-text
// notation into level files, one a level that fits the 10 by 10 board.
//
//   quorvane_tamblox_convert COLLECTION.txt OUTDIR [--check]
//
// Each level file is named after the level's number in the collection and
// its title (letters, digits, blanks, "-", "_" and "." only). One line a
// level: written, or skipped and why; with --check also the level checker's
// verdict. Exit code 0, or 1 when the collection cannot be read or a file
// cannot be written, 2 for a wrong command line.
#include "levelfile/LevelFile.h"
#include "levelfile/PlainLevel.h"
#include "solver/Solver.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace tamblox;

namespace {

// A file name that every file system takes: the number, then the title with
// everything but letters, digits, blank, "-", "_" and "." left out.
std::string FileName(int number, const std::string& title)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04d", number);
    std::string safe;
    for (char c : title) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
                          || c == '-' || c == '_' || c == '.';
        if (keep && safe.size() < 60)
            safe += c;
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
        safe.pop_back();
    while (!safe.empty() && (safe.front() == ' ' || safe.front() == '.'))
        safe.erase(0, 1);
    return std::string(prefix) + (safe.empty() ? "" : " " + safe) + ".qulev";
}

} // namespace

int main(int argc, char* argv[])
{
    bool check = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check"))
            check = true;
        else
            positional.emplace_back(argv[i]);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: quorvane_tamblox_convert COLLECTION.txt OUTDIR [--check]\n");
        return 2;
    }
    std::string text;
    try {
        text = ReadFileBytes(positional[0], PlainLevelLimit);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::string outDir = positional[1];
    std::error_code ignored;
    std::filesystem::create_directories(outDir, ignored);
    if (outDir.back() != '/')
        outDir += '/';

    const auto started = std::chrono::steady_clock::now();
    const std::vector<PlainLevel> levels = ReadPlainLevels(text);
    int written = 0, skipped = 0, solved = 0, failed = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int number = int(i) + 1;
        std::string problem;
        const std::optional<PlainBoard> board = PlainLevelToBoard(levels[i], problem);
        if (!board) {
            std::printf("%d (line %d): skipped: %s\n", number, levels[i].firstLine, problem.c_str());
            ++skipped;
            continue;
        }
        const std::string name = FileName(number, levels[i].title);
        try {
            WriteTextLines(outDir + name, BuildLevelLines(levels[i].title, DefaultLevelColors[0], DefaultLevelColors[1],
                                                          DefaultLevelColors[2], board->cells));
        } catch (const std::exception& error) {
            std::printf("%d: %s\n", number, error.what());
            ++failed;
            continue;
        }
        ++written;
        std::string line = std::to_string(number) + ": " + name;
        if (board->lostAims > 0)
            line += " (the player stood on an aim; that aim is lost)";
        if (check) {
            const SolveResult result = SolveLevel(board->cells);
            solved += result.verdict == Verdict::Solved;
            line += ": " + VerdictText(result);
        }
        std::printf("%s\n", line.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu levels: %d written, %d skipped", levels.size(), written, skipped);
    if (check)
        std::printf(", %d of them solvable", solved);
    if (failed)
        std::printf(", %d could not be written", failed);
    std::printf("; %.1f s\n", seconds);
    return failed ? 1 : 0;
}
