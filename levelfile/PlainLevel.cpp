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

// A line of map signs: one row, or several where | separates them. Each row
// keeps at most PlainKeptColumns signs; its width counts them all, up to
// its last sign that is no floor.
struct MapLine {
    std::vector<std::string> rows;
    std::vector<std::size_t> widths;
    bool wall = false;
    bool player = false;
};

constexpr std::size_t LongestRun = 1000; // no real map has longer runs

std::optional<MapLine> ParseMapLine(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty())
        return std::nullopt;
    MapLine map;
    map.rows.emplace_back();
    map.widths.push_back(0);
    std::size_t at = 0; // signs of the current row so far
    std::size_t count = 0;
    bool counting = false;
    for (char c : line) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + std::size_t(c - '0');
            counting = true;
            if (count > LongestRun)
                return std::nullopt;
            continue;
        }
        if (c == '|') {
            if (counting)
                return std::nullopt;
            map.rows.emplace_back();
            map.widths.push_back(0);
            at = 0;
            continue;
        }
        if (!IsMapSign(c))
            return std::nullopt;
        const char sign = (c == '-' || c == '_') ? ' ' : c;
        const std::size_t n = counting ? count : 1;
        count = 0;
        counting = false;
        if (n == 0)
            continue;
        if (sign != ' ')
            map.widths.back() = at + n;
        map.wall = map.wall || sign == '#';
        map.player = map.player || sign == '@' || sign == '+';
        std::string& row = map.rows.back();
        if (row.size() < PlainKeptColumns)
            row.append(std::min(n, PlainKeptColumns - row.size()), sign);
        at += n;
    }
    if (counting)
        return std::nullopt;
    for (std::size_t i = 0; i < map.rows.size(); ++i)
        if (map.rows[i].size() > map.widths[i])
            map.rows[i].resize(map.widths[i]);
    return map;
}

std::string TitleOf(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    for (std::string_view prefix : {"; ", ";", "Title: ", "Title:"})
        if (line.substr(0, prefix.size()) == prefix) {
            line.remove_prefix(prefix.size());
            break;
        }
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

} // namespace

void ForEachPlainLevel(std::string_view text, const std::function<bool(PlainLevel&& level)>& visit)
{
    // A map is a block of consecutive lines of map signs that holds a wall or
    // the player (so a row without a wall, or of floor only, belongs to the
    // map around it); its title is the latest other line before it that is
    // not empty. Lines and rows beyond what the board could take are only
    // counted.
    std::string lastText;
    bool lastTextCut = false;
    PlainLevel block;
    bool inBlock = false, blockIsMap = false;
    std::string blockLastLine; // a block that is no map is text: its last line
    bool blockLastLineCut = false;
    int lineNumber = 0;
    bool going = true;
    auto endBlock = [&] {
        if (!inBlock)
            return;
        inBlock = false;
        if (blockIsMap) {
            block.title = TitleOf(lastText);
            block.titleCut = lastTextCut;
            lastText.clear();
            lastTextCut = false;
            going = visit(std::move(block));
        } else {
            lastText = blockLastLine;
            lastTextCut = blockLastLineCut;
        }
        block = PlainLevel();
    };
    ForEachTextLine(text, [&](std::string_view line) {
        ++lineNumber;
        std::optional<MapLine> map = ParseMapLine(line);
        if (!map) {
            endBlock();
            if (going && line.find_first_not_of(" \t") != std::string_view::npos) {
                lastText.assign(line.substr(0, std::min(line.size(), PlainTitleLimit)));
                lastTextCut = line.size() > PlainTitleLimit;
            }
            return going;
        }
        if (!inBlock) {
            inBlock = true;
            blockIsMap = false;
            block.firstLine = lineNumber;
        }
        blockIsMap = blockIsMap || map->wall || map->player;
        blockLastLine.assign(line.substr(0, std::min(line.size(), PlainTitleLimit)));
        blockLastLineCut = line.size() > PlainTitleLimit;
        for (std::size_t i = 0; i < map->rows.size(); ++i) {
            block.width = std::max(block.width, map->widths[i]);
            ++block.height;
            if (block.rows.size() < PlainKeptRows)
                block.rows.push_back(std::move(map->rows[i]));
        }
        return true;
    });
    if (going)
        endBlock();
}

std::vector<PlainLevel> ReadPlainLevels(std::string_view text)
{
    std::vector<PlainLevel> levels;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        levels.push_back(std::move(level));
        return true;
    });
    return levels;
}

std::optional<PlainLevel> FirstPlainLevel(std::string_view text)
{
    std::optional<PlainLevel> first;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        first = std::move(level);
        return false;
    });
    return first;
}

std::optional<PlainBoard> PlainLevelToBoard(const PlainLevel& level, std::string& problem)
{
    std::size_t width = level.width;
    for (const std::string& row : level.rows)
        width = std::max(width, row.size());
    const std::size_t height = std::max(level.height, level.rows.size());
    if (width > std::size_t(BoardColumns) || height > std::size_t(BoardRows)) {
        problem = "the level is " + std::to_string(width) + " by " + std::to_string(height)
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
    // The title goes on its own line; one that would read as a map line, or
    // lose a leading "; " or "Title: ", gets a "Title: " of its own.
    std::string text = (ParseMapLine(title) || TitleOf(title) != title) ? "Title: " + title : title;
    text += '\n';
    std::vector<std::string> rows;
    std::size_t used = 0; // rows up to the last one that holds anything
    for (int row = 0; row < BoardRows; ++row) {
        std::string line;
        bool wall = false;
        for (int column = 0; column < BoardColumns; ++column) {
            const CellCode cell = cells[CellIndex(column, row)];
            switch (cell) {
            case ceWall: line += '#'; wall = true; break;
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
        if (!line.empty())
            used = std::size_t(row) + 1;
        // A row without a wall shows its floor as "-", an empty row as one
        // "-": readers then see a map row in it, not a blank or a text line.
        if (!wall)
            std::replace(line.begin(), line.end(), ' ', '-');
        rows.push_back(line.empty() ? std::string("-") : line);
    }
    for (std::size_t i = 0; i < used; ++i)
        text += rows[i] + '\n';
    return text;
}

std::string CollectionFileName(int number, std::string_view title)
{
    std::string safe;
    for (char c : title) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
                          || c == '-' || c == '_' || c == '.';
        if (keep && safe.size() < 60)
            safe += c;
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
        safe.pop_back();
    while (!safe.empty() && (safe.front() == ' ' || safe.front() == '.'))
        safe.erase(0, 1);
    std::string name = std::to_string(std::max(number, 0));
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), '0');
    return name + (safe.empty() ? "" : " " + safe) + ".qulev";
}

} // namespace tamblox
