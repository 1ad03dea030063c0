// What the command-line programs share: numbers read with range checks, the
// level checker's limit options, and names printed safely.
#pragma once

#include "solver/Solver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamblox {

// A whole number in decimal digits only (no sign, no blanks), at least
// `least` and at most `most`; nothing otherwise.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t least, std::uint64_t most);
// Seconds as a decimal number ("90", "2.5"), more than 0 and at most `most`.
std::optional<double> ParseSeconds(std::string_view text, double most);

// The checker's limit options, as both commands take them:
//   --max-states N     positions stored, 1 to 10^12
//   --max-seconds S    wall-clock time, more than 0 up to 10^7
//   --max-memory MB    memory of the search in MiB, 1 to 2^24
inline constexpr const char* LimitOptionsUsage = "[--max-states N] [--max-seconds S] [--max-memory MB]";

enum class OptionOutcome { NotALimit, Taken, Error };

// Reads the limit option at args[i] and its value into `limits`, moving i
// onto the value. An option without a value or with one out of range gives
// Error and says why in `error`.
OptionOutcome TakeLimitOption(int count, char* args[], int& i, SolverLimits& limits, std::string& error);

// The text with every byte below 32, DEL and every byte that is not part of
// valid UTF-8 written as \xNN (and "\" as "\\"), so that a file name cannot
// steer the terminal it is printed on.
std::string Printable(std::string_view text);

} // namespace tamblox
