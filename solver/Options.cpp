// The checker's limit options read from a command line.
#include "solver/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tamblox {

// Turns command-line arguments into search limits and a job count, one option per call. Each
// function answers NotALimit with i unmoved when args[i] is not its own, so a caller can try them
// in turn. A value that follows is stepped onto even if it is then refused, while limits and jobs
// change only on Taken.
OptionOutcome TakeLimitOption(int count, char* args[], int& i, SolverLimits& limits, std::string& error)
{
    const std::string_view option = args[i];
    if (option != "--max-states" && option != "--max-seconds" && option != "--max-memory" && option != "--optimise")
        return OptionOutcome::NotALimit;
    if (i + 1 >= count) {
        error = std::string(option) + " needs a value";
        return OptionOutcome::Error;
    }
    const std::string_view value = args[++i];
    if (option == "--max-states") {
        if (const auto n = ParseWholeNumber(value, 1, 1'000'000'000'000)) {
            limits.maxStates = std::size_t(*n);
            return OptionOutcome::Taken;
        }
        error = "--max-states takes a whole number from 1 to 1000000000000, not \"" + Printable(value) + "\"";
    } else if (option == "--max-seconds") {
        if (const auto s = ParseSeconds(value, 1e7)) {
            // Rounded to whole milliseconds and at least 1: 1.5 gives 1500, while 0.0004 would
            // round to 0 and becomes 1.
            limits.maxTime = std::chrono::milliseconds(std::max<long long>(1, std::llround(*s * 1000)));
            return OptionOutcome::Taken;
        }
        error = "--max-seconds takes a number of seconds above 0 and up to 10000000, not \"" + Printable(value) + "\"";
    } else if (option == "--optimise") {
        if (value == "moves" || value == "pushes") {
            limits.optimise = value == "moves" ? Optimise::Moves : Optimise::Pushes;
            return OptionOutcome::Taken;
        }
        error = "--optimise takes moves or pushes, not \"" + Printable(value) + "\"";
    } else {
        if (const auto mb = ParseWholeNumber(value, 1, std::uint64_t(1) << 24)) {
            // MiB to bytes: 3 gives 3145728.
            limits.maxMemoryBytes = std::size_t(*mb) << 20;
            return OptionOutcome::Taken;
        }
        error = "--max-memory takes a whole number of MiB from 1 to 16777216, not \"" + Printable(value) + "\"";
    }
    // Reached only with a refused value, its branch having set error.
    return OptionOutcome::Error;
}

OptionOutcome TakeJobsOption(int count, char* args[], int& i, unsigned& jobs, std::string& error)
{
    if (std::string_view(args[i]) != "--jobs")
        return OptionOutcome::NotALimit;
    // No value and a refused one both end as nullopt, so one message serves both.
    const auto n = i + 1 < count ? ParseWholeNumber(args[++i], 1, 1024) : std::nullopt;
    if (!n) {
        error = "--jobs takes a whole number from 1 to 1024";
        return OptionOutcome::Error;
    }
    jobs = unsigned(*n);
    return OptionOutcome::Taken;
}

} // namespace tamblox
