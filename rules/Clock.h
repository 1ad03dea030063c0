// The clock text of the game: hours, minutes and seconds.
#pragma once

#include <cstdio>
#include <string>

namespace tamblox {

// "hh:mm:ss"; the hours wrap after a full day while the seconds keep counting.
inline std::string FormatTime(long long seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int((seconds / 3600) % 24),
                  int((seconds / 60) % 60), int(seconds % 60));
    return text;
}

// The same without the hours while they are 0 ("01:05"), as a record's
// time is shown; from an hour on as the clock shows it.
inline std::string FormatShortTime(long long seconds)
{
    return seconds < 3600 ? FormatTime(seconds).substr(3) : FormatTime(seconds);
}

} // namespace tamblox
