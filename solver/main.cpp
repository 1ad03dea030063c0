// quorvane_tamblox_solve: checks levels from the command line.
//
//   quorvane_tamblox_solve [--force] [--] LEVEL.qulev [LOG.qulog] [limits]
//   quorvane_tamblox_solve --all DIR [--jobs N] [limits]
//   limits: --max-states N, --max-seconds S, --max-memory MB, and
//   --optimise moves|pushes
//
// --all checks the levels on N threads (default: one a core), one level on
// one thread, each with the limits given, whatever N (so the process may
// take N times --max-memory), and answers in the order of the files.
//
// Prints the verdict, the moves and pushes, the positions searched and the
// time, and writes a solution as a play log the game replays: never over
// the level, never through a symbolic link, over an existing file only
// with --force. "--" ends the options. --help and --version say so. Exit codes:
// 0 solved (also where a solution was found but not proved the fewest:
// "Solvable: ... not proved"), 1 no solution (or a level that cannot be
// played), 2 gave up without a solution,
// 3 the file could not be read, 4 a wrong command line. With --all, one line a level file and a
// summary; the exit code is the worst of the levels'.
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "solver/Batch.h"
#include "solver/Options.h"
#include "solver/Solver.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tamblox;

namespace {

constexpr int UsageExitCode = 4;

constexpr const char* Usage =
    "usage: quorvane_tamblox_solve [--force] [--] LEVEL%s [LOG%s] %s\n"
    "       quorvane_tamblox_solve --all DIR [--jobs N] %s\n"
    "       quorvane_tamblox_solve --help | --version\n"
    "--all checks each level with the limits given, on N threads (default: one a core),\n"
    "so the process may take N times --max-memory.\n";

int ExitCodeOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Solved:
    case Verdict::Solvable:
        return 0;
    case Verdict::NoSolution:
    case Verdict::Invalid:
        return 1;
    default:
        return 2;
    }
}

// Reads a level; prints the reader's error and gives false when it cannot.
bool ReadLevel(const std::string& path, BoardCells& cells)
{
    try {
        const TextLines lines = ReadTextLines(path, LevelFileLimit, LevelFileLines);
        // The header must be readable as the game reads it.
        LevelTitle(lines);
        for (std::size_t i = 0; i < 3; ++i)
            LevelColor(lines, i);
        cells = ReadBoardRows(lines);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", Printable(path).c_str(), Printable(error.what()).c_str());
        return false;
    }
}

// Why the play log cannot go to `logPath`, or nothing: it is never written
// over the level itself or through a symbolic link, over an existing file
// only with --force, and its directory must be there to take it.
std::optional<std::string> LogRefused(const std::string& levelPath, const std::string& logPath, bool force)
{
    std::optional<std::string> why =
        OwnTextFileRefusal(logPath, force ? OnExisting::ReplaceFile : OnExisting::Keep, levelPath);
    if (why && *why == ExistsReason)
        *why += " (--force replaces it)";
    return why;
}

int CheckOne(const std::string& levelPath, const std::string& logPath, const SolverLimits& limits, bool force)
{
    if (!logPath.empty())
        if (const std::optional<std::string> why = LogRefused(levelPath, logPath, force)) {
            // Our own reasons read on from the name, the system's after a colon.
            const bool ours = *why == IsALinkReason || *why == IsTheKeptFileReason || why->rfind(ExistsReason, 0) == 0;
            std::fprintf(stderr, "quorvane_tamblox_solve: %s%s%s; nothing was checked\n", Printable(logPath).c_str(),
                         ours ? " " : ": ", why->c_str());
            return 3;
        }
    BoardCells cells;
    if (!ReadLevel(levelPath, cells))
        return 3;
    const SolveResult result = SolveLevel(cells, limits);
    std::printf("%s\n", VerdictText(result).c_str());
    std::printf("%zu states searched, %.3f s, %.1f MB\n", result.states, result.seconds,
                double(result.peakBytes) / (1 << 20));
    if ((result.verdict == Verdict::Solved || result.verdict == Verdict::Solvable) && !logPath.empty()) {
        const TextLines words = MoveWords(result.moves);
        try {
            // Looked at again as it is written: a link or a file may have
            // been put there while the search ran.
            if (!WriteOwnTextFile(logPath, BuildPlayLogLines(levelPath, words),
                                  force ? OnExisting::ReplaceFile : OnExisting::Keep, levelPath))
                throw PlatformError(FileCreateErrorText(logPath, std::string(ExistsReason) + " (--force replaces it)"));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", Printable(error.what()).c_str());
            return 3;
        }
    }
    return ExitCodeOf(result.verdict);
}

int CheckAll(const std::string& directory, SolverLimits limits, unsigned jobs)
{
    std::error_code failed;
    if (!std::filesystem::is_directory(directory, failed)) {
        std::fprintf(stderr, "%s: cannot read the directory\n", Printable(directory).c_str());
        return 3;
    }
    // The level files the game lists, by name, and the entries with such a name that
    // it leaves out (said, not checked).
    std::size_t leftOut = 0;
    std::vector<std::string> paths = ListLevelFiles(directory, &leftOut);
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(FileNameOf(path));
    std::sort(names.begin(), names.end());
    // Each level with the limits given, whatever the number of jobs, so
    // that its answer does not depend on the others searched beside it.
    const bool terminal = ::isatty(STDERR_FILENO);
    int worst = 0;
    // solved, without solution, gave up, unreadable, cannot be played
    std::size_t counts[5] = {0, 0, 0, 0, 0};
    double total = 0, slowest = 0;
    // Levels that cannot be read are answered without a search.
    std::vector<char> readable(names.size(), 0);
    auto check = [&](std::size_t i) {
        BoardCells cells;
        SolveResult result;
        if (!ReadLevel(WithTrailingSlash(directory) + names[i], cells))
            return result;
        readable[i] = 1;
        // With one search at a time, on a terminal, the positions searched and
        // their rate as it goes.
        const auto started = std::chrono::steady_clock::now();
        auto progress = [&](std::size_t states) {
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
            std::fprintf(stderr, "\r[%zu/%zu] %s: %s\033[K", i + 1, names.size(), Printable(names[i]).c_str(),
                         ProgressText(states, seconds.count()).substr(std::strlen("Checking the level: ")).c_str());
        };
        std::function<void(std::size_t)> report;
        if (terminal && jobs <= 1) {
            std::fprintf(stderr, "\r[%zu/%zu] %s\033[K", i + 1, names.size(), Printable(names[i]).c_str());
            report = progress;
        }
        return SolveLevel(cells, limits, nullptr, report);
    };
    auto answer = [&](std::size_t i, const SolveResult& result) {
        int code = 3;
        std::string line = "could not be read";
        if (readable[i]) {
            code = ExitCodeOf(result.verdict);
            total += result.seconds;
            slowest = std::max(slowest, result.seconds);
            char stats[96];
            std::snprintf(stats, sizeof stats, " (%zu states, %.3f s)", result.states, result.seconds);
            line = VerdictText(result) + stats;
        }
        if (terminal)
            std::fprintf(stderr, "\r\033[K");
        std::printf("%s: %s\n", Printable(names[i]).c_str(), line.c_str());
        std::fflush(stdout);
        if (terminal && jobs > 1 && i + 1 < names.size())
            std::fprintf(stderr, "[%zu/%zu]", i + 1, names.size());
        ++counts[readable[i] && result.verdict == Verdict::Invalid ? 4 : code];
        worst = std::max(worst, code);
    };
    CheckInOrder(names.size(), jobs, check, answer);
    std::printf("%zu levels: %zu solved, %zu without solution, %zu cannot be played, %zu gave up, %zu unreadable; "
                "%.2f s in all, slowest %.3f s\n",
                names.size(), counts[0], counts[1], counts[4], counts[2], counts[3], total, slowest);
    if (leftOut > 0)
        std::printf("%zu more named *%s left out: no regular file (a directory, a pipe, a link to nothing)\n",
                    leftOut, LevelFileExtension.c_str());
    return worst;
}

} // namespace

int main(int argc, char* argv[])
{
    SolverLimits limits;
    unsigned jobs = DefaultJobs();
    std::vector<std::string> positional;
    std::string all;
    bool allGiven = false, force = false, optionsEnded = false;
    std::string error;
    for (int i = 1; i < argc && error.empty(); ++i) {
        const std::string arg = argv[i];
        if (TakeEndOfOptions(arg, optionsEnded, positional))
            continue;
        if (arg == "--help") {
            std::printf(Usage, LevelFileExtension.c_str(), PlayLogFileExtension.c_str(), LimitOptionsUsage, LimitOptionsUsage);
            return 0;
        }
        if (arg == "--version") {
            std::printf("quorvane_tamblox_solve (Quorvane - Tamblox) %s\n", TAMBLOX_VERSION);
            return 0;
        }
        if (TakeLimitOption(argc, argv, i, limits, error) != OptionOutcome::NotALimit
            || TakeJobsOption(argc, argv, i, jobs, error) != OptionOutcome::NotALimit)
            continue;
        if (arg == "--force") {
            force = true;
        } else if (arg == "--all") {
            if (i + 1 >= argc || allGiven)
                error = allGiven ? "--all given twice" : "--all needs a directory";
            else
                all = argv[++i];
            allGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option \"" + Printable(arg) + "\"";
        } else {
            positional.push_back(arg);
        }
    }
    if (error.empty()) {
        if (allGiven && positional.empty() && !all.empty())
            return CheckAll(all, limits, jobs);
        const bool namesOk = std::none_of(positional.begin(), positional.end(), [](const std::string& p) { return p.empty(); });
        if (!allGiven && (positional.size() == 1 || positional.size() == 2) && namesOk)
            return CheckOne(positional[0], positional.size() == 2 ? positional[1] : std::string(), limits, force);
        error = allGiven && all.empty() ? "--all needs a directory, and its name is empty"
                : allGiven              ? "--all takes one directory and no level files"
                : namesOk               ? "one level file (and a play log) expected"
                                        : "an empty file name";
    }
    std::fprintf(stderr, "quorvane_tamblox_solve: %s\n", error.c_str());
    std::fprintf(stderr, Usage, LevelFileExtension.c_str(), PlayLogFileExtension.c_str(), LimitOptionsUsage, LimitOptionsUsage);
    return UsageExitCode;
}
