// quorvane_tamblox_convert: a collection of levels in the plain-text
// notation into level files, one a level that fits the 10 by 10 board.
//
//   quorvane_tamblox_convert COLLECTION.txt OUTDIR [options]
//     --check            add the level checker's verdict for each level
//     --max-states N, --max-seconds S, --max-memory MB
//                        the checker's limits for each level
//     --optimise moves|pushes  what the checker's solution is the best in
//     --total-seconds S  the most time all checks take together; levels
//                        whose check would start after it stay unchecked
//     --jobs N           check on N threads (default: one a core), one level
//                        on one thread, each with the limits given (the
//                        process may take N times --max-memory)
//     --max-files N      refuse a collection that would make more files
//                        (default 100000), before writing any
//     --max-levels N     refuse a collection of more levels, whether they fit
//                        or not (default 100000), before writing any
//     --force            replace files of the same name in OUTDIR
//
// Each level file is named after the level's number in the collection and
// its title. A file that already exists is never replaced without --force
// (one that holds the very same level is left as it is, and checked with
// --check), and a symbolic link at a level's name is never followed. One
// line a level: written, or skipped and why; with --check also the verdict.
// Interrupted (Ctrl+C, a hang-up, a termination), it stops the checks,
// still gives every level's line and the summary, and ends with 128 and the
// signal's number. Exit code 0; 1 when the collection cannot be read,
// OUTDIR cannot be used, the collection holds too many levels or a file
// could not be written; 2 for a wrong command line.
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/PlainNotation.h"
#include "solver/Batch.h"
#include "solver/Options.h"
#include "solver/Solver.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamblox;

namespace {

constexpr int UsageExitCode = 2;
constexpr std::uint64_t DefaultMaxFiles = 100'000;
constexpr std::uint64_t DefaultMaxLevels = 100'000;

// Set by Ctrl+C, a hang-up or a termination: the checks stop, the lines
// and the summary are still given.
std::atomic<bool> interrupted{false};
volatile std::sig_atomic_t interruptSignal = 0;

void Interrupt(int signal)
{
    interruptSignal = signal;
    interrupted.store(true);
}

void CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

constexpr const char* UsageText =
    "usage: quorvane_tamblox_convert [options] [--] COLLECTION.txt OUTDIR\n"
    "  --check                 add the level checker's verdict for each level\n"
    "  --max-states N, --max-seconds S, --max-memory MB, --optimise moves|pushes\n"
    "                          the checker's limits and measure for each level\n"
    "  --total-seconds S       the most time all checks take together\n"
    "  --jobs N                check on N threads (default: one a core), each level with\n"
    "                          the limits given: the process may take N times --max-memory\n"
    "  --max-files N           refuse a collection that would make more files (100000)\n"
    "  --max-levels N          refuse a collection of more levels (100000)\n"
    "  --force                 replace files of the same name in OUTDIR\n"
    "  --player-on-aim-as-player  write a level with \"+\" (the player on an aim) with the\n"
    "                          player on floor: a different puzzle, one aim fewer\n"
    "  --top-left              a level smaller than the board in its top-left corner,\n"
    "                          not in the middle with walls outside\n"
    "  --help, --version       say so and end\n";

struct Options {
    bool help = false, version = false;
    bool playerOnAimAsPlayer = false; // write a "+" level anyway, its aim lost
    bool topLeft = false;             // small levels where the map puts them
    std::string collection;
    std::string outDir;
    bool check = false;
    bool force = false;
    std::uint64_t maxFiles = DefaultMaxFiles;
    std::uint64_t maxLevels = DefaultMaxLevels;
    std::optional<double> totalSeconds;
    SolverLimits limits;
    unsigned jobs = DefaultJobs();
};

std::optional<Options> ParseCommandLine(int argc, char* argv[], std::string& error)
{
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc && error.empty(); ++i) {
        const std::string arg = argv[i];
        if (TakeEndOfOptions(arg, optionsEnded, positional))
            continue;
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? options.help : options.version) = true;
            return options;
        }
        if (TakeLimitOption(argc, argv, i, options.limits, error) != OptionOutcome::NotALimit
            || TakeJobsOption(argc, argv, i, options.jobs, error) != OptionOutcome::NotALimit)
            continue;
        if (arg == "--check") {
            options.check = true;
        } else if (arg == "--player-on-aim-as-player") {
            options.playerOnAimAsPlayer = true;
        } else if (arg == "--top-left") {
            options.topLeft = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--max-files" || arg == "--max-levels" || arg == "--total-seconds") {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                break;
            }
            const std::string value = argv[++i];
            if (arg == "--max-files" || arg == "--max-levels") {
                const auto n = ParseWholeNumber(value, 1, 100'000'000);
                if (!n)
                    error = arg + " takes a whole number from 1 to 100000000, not \"" + Printable(value) + "\"";
                else
                    (arg == "--max-files" ? options.maxFiles : options.maxLevels) = *n;
            } else {
                options.totalSeconds = ParseSeconds(value, 1e7);
                if (!options.totalSeconds)
                    error = "--total-seconds takes a number of seconds above 0 and up to 10000000, not \""
                            + Printable(value) + "\"";
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option \"" + Printable(arg) + "\"";
        } else {
            positional.push_back(arg);
        }
    }
    if (!error.empty())
        return std::nullopt;
    if (positional.size() != 2) {
        error = "a collection and an output directory expected";
        return std::nullopt;
    }
    if (positional[0].empty() || positional[1].empty()) {
        error = positional[0].empty() ? "the collection's name is empty" : "the output directory's name is empty";
        return std::nullopt;
    }
    options.collection = positional[0];
    options.outDir = positional[1];
    return options;
}

// Whether the output directory can be used, made if need be; the reason
// when not.
bool UseOutputDirectory(const std::string& path, std::string& reason)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        reason = "is no directory";
        return false;
    }
    std::error_code failed;
    std::filesystem::create_directories(path, failed);
    if (failed) {
        reason = "cannot be made: " + failed.message();
        return false;
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        reason = errno == ENOTDIR ? "is no directory" : std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    return true;
}

enum class WriteOutcome { Written, Same, Exists, Failed };

// Writes a level file: one that holds the same level already is left as it
// is; another is replaced only with --force (the entry itself, a link too,
// never what it points to); a link is never written through.
WriteOutcome WriteLevelFile(const std::string& path, const TextLines& lines, bool replace, std::string& reason)
{
    if (FileHoldsExactly(path, JoinTextLines(lines)))
        return WriteOutcome::Same;
    try {
        return WriteOwnTextFile(path, lines, replace ? OnExisting::ReplaceEntry : OnExisting::Keep)
                   ? WriteOutcome::Written
                   : WriteOutcome::Exists;
    } catch (const std::exception& failure) {
        reason = Printable(failure.what());
        return WriteOutcome::Failed;
    }
}

// What the summary counts.
struct Counts {
    int levels = 0, written = 0, skipped = 0, same = 0, existing = 0, failed = 0;
    int checked = 0, solved = 0, unchecked = 0, stopped = 0;
};

// A level's line, and its cells where it is to be checked.
struct Row {
    std::string line;
    std::optional<BoardCells> check;
};

// Refuses a collection of more levels or files than the options allow,
// before anything is written; the count stops past the limit, so that a
// file of millions of tiny maps is refused at once.
bool RefusedAsTooLarge(const std::string& text, const Options& options)
{
    std::size_t fitting = 0, levels = 0;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        std::string problem;
        fitting += PlainLevelToBoard(level, problem).has_value();
        return ++levels <= options.maxLevels;
    });
    if (levels > options.maxLevels) {
        std::fprintf(stderr,
                     "quorvane_tamblox_convert: the collection holds more than %llu levels (--max-levels); nothing "
                     "was written\n",
                     static_cast<unsigned long long>(options.maxLevels));
        return true;
    }
    if (fitting > options.maxFiles) {
        std::fprintf(stderr,
                     "quorvane_tamblox_convert: the collection would make %zu level files, more than %llu "
                     "(--max-files); nothing was written\n",
                     fitting, static_cast<unsigned long long>(options.maxFiles));
        return true;
    }
    return false;
}

// The board a level of the collection is written with, or nothing and why.
std::optional<PlainBoard> BoardToWrite(const PlainLevel& level, const Options& options, std::string& problem)
{
    std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
    // A level file has no player on an aim: the level would lose that
    // aim, and be another puzzle.
    if (board && board->lostAims > 0 && !options.playerOnAimAsPlayer) {
        board.reset();
        problem = "the player stands on an aim (\"+\"), which a level file cannot hold; written with the player "
                  "on floor it would be another puzzle (--player-on-aim-as-player writes it so)";
    }
    if (board && !options.topLeft)
        CentreOnBoard(*board);
    return board;
}

// Every level written (or skipped, and why), in the collection's order.
// Without checks each line is said at once, so that memory stays small
// however many levels the collection holds; with them the rows are kept
// for the checks.
std::vector<Row> WriteLevels(const std::string& text, const Options& options, Counts& counts)
{
    std::vector<Row> rows;
    auto add = [&](Row&& row) {
        if (options.check) {
            rows.push_back(std::move(row));
        } else {
            std::printf("%s\n", row.line.c_str());
            std::fflush(stdout);
        }
    };
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        if (interrupted)
            return false;
        const std::string number = std::to_string(++counts.levels);
        std::string problem;
        const std::optional<PlainBoard> board = BoardToWrite(level, options, problem);
        if (!board) {
            add({number + " (line " + std::to_string(level.firstLine) + "): skipped: " + problem, std::nullopt});
            ++counts.skipped;
            return true;
        }
        const std::string name = CollectionFileName(counts.levels, level.title);
        const TextLines lines = BuildLevelLines(level.title, DefaultLevelColors[0], DefaultLevelColors[1],
                                                DefaultLevelColors[2], board->cells);
        const std::optional<BoardCells> check = options.check ? std::optional<BoardCells>(board->cells) : std::nullopt;
        std::string why;
        switch (WriteLevelFile(WithTrailingSlash(options.outDir) + name, lines, options.force, why)) {
        case WriteOutcome::Exists:
            add({number + ": skipped: " + Printable(name) + " already exists (--force replaces it)", std::nullopt});
            ++counts.existing;
            return true;
        case WriteOutcome::Same:
            add({number + ": " + Printable(name) + " (already there, the same level)", check});
            ++counts.same;
            return true;
        case WriteOutcome::Failed:
            add({number + ": " + Printable(name) + ": cannot be written: " + why, std::nullopt});
            ++counts.failed;
            return true;
        case WriteOutcome::Written:
            break;
        }
        ++counts.written;
        std::string line = number + ": " + Printable(name);
        if (level.titleCut)
            line += " (the title was cut to its first " + std::to_string(PlainTitleLimit) + " bytes)";
        if (board->lostAims > 0)
            line += " (the player stood on an aim; that aim is lost: another puzzle)";
        add({line, check});
        return true;
    });
    return rows;
}

// The checks of the rows on the threads asked for, each line said in the
// collection's order as soon as it and those before it are done; the
// limits given for each level, whatever the number of threads.
void CheckRows(const std::vector<Row>& rows, Options& options, std::chrono::steady_clock::time_point deadline,
               Counts& counts)
{
    std::vector<char> timeUsedUp(rows.size(), 0);
    auto check = [&](std::size_t i) {
        SolveResult result;
        if (!rows[i].check)
            return result;
        if (interrupted) {
            result.verdict = Verdict::Cancelled;
            return result;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            timeUsedUp[i] = 1;
            return result;
        }
        SolverLimits limits = options.limits;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left < limits.maxTime)
            limits.maxTime = std::max(left, std::chrono::milliseconds(1));
        return SolveLevel(*rows[i].check, limits, &interrupted);
    };
    auto answer = [&](std::size_t i, const SolveResult& result) {
        std::string line = rows[i].line;
        if (timeUsedUp[i]) {
            line += ": not checked (the total time was used up)";
            ++counts.unchecked;
        } else if (rows[i].check && result.verdict == Verdict::Cancelled) {
            line += ": not checked (interrupted)";
            ++counts.stopped;
        } else if (rows[i].check) {
            ++counts.checked;
            counts.solved += result.verdict == Verdict::Solved || result.verdict == Verdict::Solvable;
            line += ": " + VerdictText(result);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    CheckInOrder(rows.size(), options.jobs, check, answer);
}

void PrintSummary(const Counts& counts, bool checked, double seconds)
{
    std::printf("%d levels: %d written, %d skipped", counts.levels, counts.written, counts.skipped);
    if (counts.same)
        std::printf(", %d already there as they are", counts.same);
    if (counts.existing)
        std::printf(", %d not written as their files exist", counts.existing);
    if (counts.failed)
        std::printf(", %d could not be written", counts.failed);
    if (checked)
        std::printf("; %d checked, %d of them solvable", counts.checked, counts.solved);
    if (counts.unchecked)
        std::printf(", %d not checked (the total time was used up)", counts.unchecked);
    if (counts.stopped)
        std::printf(", %d not checked (interrupted)", counts.stopped);
    if (interrupted)
        std::printf("; interrupted");
    std::printf("; %.1f s\n", seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string error;
    std::optional<Options> options = ParseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "quorvane_tamblox_convert: %s\n%s", error.c_str(), UsageText);
        return UsageExitCode;
    }
    if (options->help || options->version) {
        if (options->help)
            std::fputs(UsageText, stdout);
        else
            std::printf("quorvane_tamblox_convert (Quorvane - Tamblox) %s\n", TAMBLOX_VERSION);
        return 0;
    }
    std::string text;
    try {
        text = ReadFileBytes(options->collection, PlainLevelLimit);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", Printable(failure.what()).c_str());
        return 1;
    }
    if (RefusedAsTooLarge(text, *options))
        return 1;
    std::string reason;
    if (!UseOutputDirectory(options->outDir, reason)) {
        std::fprintf(stderr, "quorvane_tamblox_convert: %s: %s\n", Printable(options->outDir).c_str(), reason.c_str());
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    const auto deadline = options->totalSeconds
                              ? started + std::chrono::milliseconds(std::llround(*options->totalSeconds * 1000))
                              : std::chrono::steady_clock::time_point::max();
    CatchInterrupts();
    Counts counts;
    // The files are written first, then the checks run on all threads.
    const std::vector<Row> rows = WriteLevels(text, *options, counts);
    CheckRows(rows, *options, deadline, counts);
    PrintSummary(counts, options->check, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (interrupted)
        return 128 + int(interruptSignal);
    return counts.failed ? 1 : 0;
}
