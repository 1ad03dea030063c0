// Counts in words for the texts of both programs and the tools.
#pragma once

#include <string>

namespace tamblox {

// "1 move", "2 moves".
inline std::string Plural(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace tamblox
