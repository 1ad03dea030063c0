// Natural order of level titles: digit runs compare by value, the rest by a
// locale comparison that the caller supplies.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblox {

bool IsDigitChar(char c);

// Reads the chunk (a maximal run of digits, or of non-digits) that starts at
// the 1-based position, sets isDigit and advances position past it. Beyond
// the end: an empty non-digit chunk and the position stays.
std::string_view NextChunk(std::string_view title, std::size_t& position, bool& isDigit);

// Sign of value(a) - value(b) for two digit runs of any length, without overflow.
int CompareDigitRuns(std::string_view a, std::string_view b);

// -1, 0 or +1 for two chunk texts.
using LocaleCompare = std::function<int(std::string_view, std::string_view)>;

// Negative when s1 sorts first, 0 when they count as equal, positive otherwise.
// Titles count as equal once either is used up after equal chunks.
int CompareLevelTitles(std::string_view s1, std::string_view s2, const LocaleCompare& localeCompare);

// The in-place quicksort of the level list. compare(i, j) compares the rows
// at positions i and j; swap(i, j) exchanges them. Rows that compare equal
// end up in whatever order these steps produce.
template <typename Compare, typename Swap>
void QuickSortRows(int left, int right, Compare compare, Swap swap)
{
    int l = left;
    do {
        int i = l;
        int j = right;
        int p = (l + right) / 2;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                swap(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSortRows(l, j, compare, swap);
        l = i;
    } while (l < right);
}

// Sorts (title, payload) rows in natural order of their titles.
template <typename Payload>
void SortLevelRows(std::vector<std::pair<std::string, Payload>>& rows, const LocaleCompare& localeCompare)
{
    if (rows.size() < 2)
        return;
    QuickSortRows(
        0, int(rows.size()) - 1,
        [&](int i, int j) { return CompareLevelTitles(rows[i].first, rows[j].first, localeCompare); },
        [&](int i, int j) { std::swap(rows[i], rows[j]); });
}

} // namespace tamblox
