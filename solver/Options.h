// The level checker's limit options, as the command-line programs take them.
#pragma once

#include "levelfile/CommandLine.h"
#include "solver/Solver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamblox {

// The checker's options, as both commands take them:
//   --max-states N     positions stored, 1 to 10^12
//   --max-seconds S    wall-clock time, more than 0 up to 10^7
//   --max-memory MB    memory of the search in MiB, 1 to 2^24
//   --optimise moves|pushes   what the solution is the best in (moves)
inline constexpr const char* LimitOptionsUsage =
    "[--max-states N] [--max-seconds S] [--max-memory MB] [--optimise moves|pushes]";

enum class OptionOutcome { NotALimit, Taken, Error };

// Reads the limit option at args[i] and its value into `limits`, moving i
// onto the value. An option without a value or with one out of range gives
// Error and says why in `error`.
OptionOutcome TakeLimitOption(int count, char* args[], int& i, SolverLimits& limits, std::string& error);

// The same for "--jobs N", how many levels are checked at once (1 to 1024);
// NotALimit when args[i] is another option.
OptionOutcome TakeJobsOption(int count, char* args[], int& i, unsigned& jobs, std::string& error);

} // namespace tamblox
