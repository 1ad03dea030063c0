#include "levelfile/PlainLevel.h"

#include <algorithm>

namespace tamblox {

CellCode CellFromPlainChar(char c)
{
    switch (c) {
    case '#':
        return ceWall;
    case '$':
        return ceBox;
    case '*':
        return ceGoal;
    case '.':
        return ceAim;
    case '@':
        return cePlayer;
    default:
        return ceFloor;
    }
}

BoardCells ReadPlainBoard(const TextLines& lines)
{
    BoardCells cells;
    cells.fill(ceWall);
    // Lines 1 .. n-3: the last two lines of a file are never map lines.
    for (std::size_t i = 1; i + 2 < lines.size() && i <= std::size_t(BoardRows); ++i) {
        const std::string& line = lines[i];
        const int row = int(i) - 1;
        for (std::size_t column = 0; column < line.size() && column < std::size_t(BoardColumns); ++column)
            cells[CellIndex(int(column), row)] = CellFromPlainChar(line[column]);
    }
    return cells;
}

} // namespace tamblox

namespace tamblox {

namespace {

bool IsMapSign(char c)
{
    switch (c) {
    case '#': case '$': case '.': case '*': case '@': case '+': case ' ': case '-': case '_':
        return true;
    default:
        return false;
    }
}

// One line as map rows (several when | separates them), or nothing when it
// is no map line. A map line holds at least one wall.
std::optional<std::vector<std::string>> MapRows(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty() || line.find('#') == std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> rows(1);
    std::size_t count = 0;
    bool counting = false;
    for (char c : line) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + std::size_t(c - '0');
            counting = true;
            if (count > 1000)
                return std::nullopt; // no real map has such runs
            continue;
        }
        if (c == '|') {
            if (counting)
                return std::nullopt;
            rows.emplace_back();
            continue;
        }
        if (!IsMapSign(c))
            return std::nullopt;
        const char sign = (c == '-' || c == '_') ? ' ' : c;
        rows.back().append(counting ? count : 1, sign);
        count = 0;
        counting = false;
    }
    if (counting)
        return std::nullopt;
    for (std::string& row : rows)
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
    return rows;
}

std::string TitleOf(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    for (const char* prefix : {"; ", ";", "Title: ", "Title:"})
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, std::string_view(prefix).size());
            break;
        }
    std::size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

} // namespace

std::vector<PlainLevel> ReadPlainLevels(std::string_view text)
{
    const TextLines lines = SplitTextLines(text);
    std::vector<PlainLevel> levels;
    std::string lastText; // the latest line that was no map line and not empty
    bool inMap = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::vector<std::string>> rows = MapRows(lines[i]);
        if (!rows) {
            inMap = false;
            std::string_view line = lines[i];
            if (line.find_first_not_of(" \t") != std::string_view::npos)
                lastText = lines[i];
            continue;
        }
        if (!inMap) {
            levels.push_back({TitleOf(lastText), {}, int(i) + 1});
            lastText.clear();
            inMap = true;
        }
        for (const std::string& row : *rows)
            levels.back().rows.push_back(row);
    }
    return levels;
}

std::optional<PlainBoard> PlainLevelToBoard(const PlainLevel& level, std::string& problem)
{
    std::size_t width = 0;
    for (const std::string& row : level.rows)
        width = std::max(width, row.size());
    if (width > std::size_t(BoardColumns) || level.rows.size() > std::size_t(BoardRows)) {
        problem = "the level is " + std::to_string(width) + " by " + std::to_string(level.rows.size())
                  + " cells, larger than 10 by 10";
        return std::nullopt;
    }
    PlainBoard board;
    board.cells.fill(ceFloor);
    bool player = false;
    for (std::size_t r = 0; r < level.rows.size(); ++r)
        for (std::size_t c = 0; c < level.rows[r].size(); ++c) {
            const char sign = level.rows[r][c];
            CellCode& cell = board.cells[CellIndex(int(c), int(r))];
            if (sign == '+') {
                cell = cePlayer;
                ++board.lostAims;
            } else {
                cell = CellFromPlainChar(sign);
            }
            player = player || cell == cePlayer;
        }
    if (!player) {
        problem = "the level has no player";
        return std::nullopt;
    }
    return board;
}

std::optional<std::string> BoardToPlainText(const std::string& title, const BoardCells& cells)
{
    std::string text = title + "\n";
    for (int row = 0; row < BoardRows; ++row) {
        std::string line;
        for (int column = 0; column < BoardColumns; ++column) {
            switch (cells[CellIndex(column, row)]) {
            case ceWall: line += '#'; break;
            case ceBox: line += '$'; break;
            case ceAim: line += '.'; break;
            case ceGoal: line += '*'; break;
            case cePlayer: line += '@'; break;
            case ceFloor: line += ' '; break;
            default:
                return std::nullopt;
            }
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

} // namespace tamblox
