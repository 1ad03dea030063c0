// What the command-line programs share: whole numbers and seconds read with
// range checks, and names printed so that they cannot steer a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblox {

// A whole number in decimal digits only (no sign, no blanks), at least
// `least` and at most `most`; nothing otherwise.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t least, std::uint64_t most);
// Seconds as a decimal number ("90", "2.5"), more than 0 and at most `most`.
std::optional<double> ParseSeconds(std::string_view text, double most);

// The text with every byte below 32, DEL and every byte that is not part of
// valid UTF-8 written as \xNN (and "\" as "\\"), so that a file name cannot
// steer the terminal it is printed on.
std::string Printable(std::string_view text);

// "--" ends the options: true when `arg` is it (then `ended` is set) or
// comes after it (then it is added to `operands`, whatever it looks like).
inline bool TakeEndOfOptions(const std::string& arg, bool& ended, std::vector<std::string>& operands)
{
    if (ended)
        operands.push_back(arg);
    else if (arg == "--")
        ended = true;
    return ended;
}

} // namespace tamblox
