// Counts in words for the texts of both programs and the tools.
#pragma once

#include <string>

namespace tamblox {

// "1 move", "2 moves".
inline std::string Plural(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A count with its digits grouped by three: "15,800,000".
inline std::string GroupedDigits(unsigned long long n)
{
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), 1, ',');
    return digits;
}

} // namespace tamblox
