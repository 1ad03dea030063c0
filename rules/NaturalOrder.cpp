/*
 * Orders titles by walking both in step, chunk by chunk, until a pair of chunks differs or one
 * title is used up. Two digit chunks compare as numbers; a pair with any other text in it goes to
 * the caller's comparison.
 */
#include "rules/NaturalOrder.h"

namespace tamblox {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

std::string_view NextChunk(std::string_view title, std::size_t& position, bool& isDigit)
{
    if (position < 1 || position > title.size()) {
        isDigit = false;
        return {};
    }
    // For "Level 12", position 1 gives "Level " and moves to 7, which gives "12" and moves to 9,
    // past the end.
    const std::size_t start = position - 1;
    isDigit = IsDigitChar(title[start]);
    std::size_t end = start + 1;
    while (end < title.size() && IsDigitChar(title[end]) == isDigit)
        ++end;
    position += end - start;
    return title.substr(start, end - start);
}

int CompareDigitRuns(std::string_view a, std::string_view b)
{
    auto stripZeros = [](std::string_view s) {
        std::size_t i = 0;
        while (i < s.size() && s[i] == '0')
            ++i;
        return s.substr(i);
    };
    a = stripZeros(a);
    b = stripZeros(b);
    // Without leading zeros the longer run is the larger number, so "007" sorts before "12". Runs
    // of equal length order as text just as by value, and "0" equals "000" because both become
    // empty.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareLevelTitles(std::string_view s1, std::string_view s2, const LocaleCompare& localeCompare)
{
    if (s1 == s2)
        return 0;
    std::size_t p1 = 1, p2 = 1;
    for (;;) {
        bool digit1 = false, digit2 = false;
        std::string_view c1 = NextChunk(s1, p1, digit1);
        std::string_view c2 = NextChunk(s2, p2, digit2);
        int result = (digit1 && digit2) ? CompareDigitRuns(c1, c2) : localeCompare(c1, c2);
        if (result != 0)
            return result;
        if (p1 > s1.size() || p2 > s2.size())
            return 0;
    }
}

} // namespace tamblox
