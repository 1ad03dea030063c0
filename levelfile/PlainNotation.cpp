#include "levelfile/PlainNotation.h"

#include "levelfile/Paths.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tamblox {

namespace {

bool IsMapSign(char c)
{
    if (c == '+' || c == ' ' || c == '-' || c == '_')
        return true;
    for (const auto& [sign, cell] : PlainSigns)
        if (sign == c)
            return true;
    return false;
}

// The sign of a cell code, a blank for floor, or '\0' for a code the
// notation has no sign for.
char SignOf(CellCode code)
{
    if (code == ceFloor)
        return ' ';
    for (const auto& [sign, cell] : PlainSigns)
        if (cell == code)
            return sign;
    return '\0';
}

constexpr std::size_t LongestRun = 1000; // no real map has longer runs

std::string_view WithoutTrailingBlanks(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// Whether a sign is one of the common notation's own (not a letter of the
// one-way tiles): wall, box, aim, player or a floor sign other than blank.
bool IsCommonSign(char c) { return std::string_view("#$.*@+-_").find(c) != std::string_view::npos; }

// Reads a line of map signs run by run: `run` gets each sign (floor as a
// blank) with its count, `separator` each "|" between rows. False, at the
// first thing that is none of it: a character that is no sign, a run longer
// than LongestRun, or a count before a "|" or at the end; false too for a
// line without a sign of the common notation, so that a title of one-way
// letters ("RL", "dull") stays a title. The callbacks may have been called
// for what came before it.
template <typename Run, typename Separator>
bool ReadMapLine(std::string_view line, Run run, Separator separator)
{
    line = WithoutTrailingBlanks(line);
    if (line.empty() || std::none_of(line.begin(), line.end(), IsCommonSign))
        return false;
    std::size_t count = 0;
    bool counting = false;
    for (char c : line) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + std::size_t(c - '0');
            counting = true;
            if (count > LongestRun)
                return false;
            continue;
        }
        if (c == '|' ? counting : !IsMapSign(c))
            return false;
        if (c == '|')
            separator();
        else
            run((c == '-' || c == '_') ? ' ' : c, counting ? count : 1);
        count = 0;
        counting = false;
    }
    return !counting;
}

// Whether a line is one of map signs: one row, or several where | separates
// them, with run lengths of at most LongestRun before a sign.
bool IsMapLine(std::string_view line)
{
    return ReadMapLine(line, [](char, std::size_t) {}, [] {});
}

// Adds the rows of a map line (IsMapLine) to a map. Each row keeps at most
// PlainKeptColumns signs and the map at most PlainKeptRows rows; widths and
// heights count them all, a row's width up to its last sign that is no
// floor. Says whether the line holds a wall or the player.
bool AddMapLine(std::string_view line, PlainLevel& map)
{
    bool wallOrPlayer = false;
    std::size_t at = 0;    // signs of the current row so far
    std::size_t width = 0; // up to its last sign that is no floor
    std::string row;
    auto endRow = [&] {
        ++map.height;
        map.width = std::max(map.width, width);
        if (map.rows.size() < PlainKeptRows) {
            row.resize(std::min(row.size(), width));
            map.rows.push_back(std::move(row));
        }
        row.clear();
        at = width = 0;
    };
    ReadMapLine(
        line,
        [&](char sign, std::size_t n) {
            if (n == 0)
                return;
            if (sign != ' ')
                width = at + n;
            wallOrPlayer = wallOrPlayer || sign == '#' || sign == '@' || sign == '+';
            if (row.size() < PlainKeptColumns)
                row.append(std::min(n, PlainKeptColumns - row.size()), sign);
            at += n;
        },
        endRow);
    endRow();
    return wallOrPlayer;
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
        if (!IsMapLine(line)) {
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
        blockIsMap = AddMapLine(line, block) || blockIsMap;
        blockLastLine.assign(line.substr(0, std::min(line.size(), PlainTitleLimit)));
        blockLastLineCut = line.size() > PlainTitleLimit;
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
                cell = CellFromPlainSign(sign);
            }
            player = player || cell == cePlayer;
        }
    if (!player) {
        problem = "the level has no player";
        return std::nullopt;
    }
    if (std::any_of(board.cells.begin(), board.cells.end(), IsBoxOnOneWay)) {
        problem = "a box stands on a one-way tile, which a level file cannot hold";
        return std::nullopt;
    }
    board.width = int(width);
    board.height = int(height);
    return board;
}

void CentreOnBoard(PlainBoard& board)
{
    const int dx = (BoardColumns - board.width) / 2, dy = (BoardRows - board.height) / 2;
    BoardCells moved;
    moved.fill(ceFloor);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            moved[std::size_t(CellIndex(x + dx, y + dy))] = board.cells[std::size_t(CellIndex(x, y))];
    board.cells = moved;
    // A flood over the cells that are no wall, from a start set.
    auto flood = [&](std::vector<int> cells, auto passable) {
        std::array<bool, CellCount> reached{};
        for (int cell : cells)
            reached[std::size_t(cell)] = true;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int x = cells[i] % BoardColumns, y = cells[i] / BoardColumns;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& [nx, ny] : next) {
                if (nx < 0 || nx >= BoardColumns || ny < 0 || ny >= BoardRows)
                    continue;
                const int n = CellIndex(nx, ny);
                if (!reached[std::size_t(n)] && passable(n)) {
                    reached[std::size_t(n)] = true;
                    cells.push_back(n);
                }
            }
        }
        return reached;
    };
    std::vector<int> players, edge;
    for (int cell = 0; cell < CellCount; ++cell) {
        if (board.cells[std::size_t(cell)] == cePlayer)
            players.push_back(cell);
        const int x = cell % BoardColumns, y = cell / BoardColumns;
        if ((x == 0 || y == 0 || x == BoardColumns - 1 || y == BoardRows - 1) && board.cells[std::size_t(cell)] == ceFloor)
            edge.push_back(cell);
    }
    const auto reachable = flood(players, [&](int cell) { return board.cells[std::size_t(cell)] != ceWall; });
    std::erase_if(edge, [&](int cell) { return reachable[std::size_t(cell)]; });
    const auto outside = flood(edge, [&](int cell) {
        return board.cells[std::size_t(cell)] == ceFloor && !reachable[std::size_t(cell)];
    });
    for (int cell = 0; cell < CellCount; ++cell)
        if (outside[std::size_t(cell)])
            board.cells[std::size_t(cell)] = ceWall;
}

std::optional<std::string> BoardToPlainText(const std::string& title, const BoardCells& cells)
{
    // The title goes on its own line; one that would read as a map line, or
    // lose a leading "; " or "Title: ", gets a "Title: " of its own.
    std::string text = (IsMapLine(title) || TitleOf(title) != title) ? "Title: " + title : title;
    text += '\n';
    std::vector<std::string> rows;
    std::size_t used = 0; // rows up to the last one that holds anything
    for (int row = 0; row < BoardRows; ++row) {
        std::string line;
        bool wall = false;
        for (int column = 0; column < BoardColumns; ++column) {
            const CellCode cell = cells[CellIndex(column, row)];
            const char sign = SignOf(cell);
            if (!sign)
                return std::nullopt;
            line += sign;
            wall = wall || cell == ceWall;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            used = std::size_t(row) + 1;
        // A row without a wall shows its floor as "-", an empty row as one
        // "-": readers then see a map row in it, not a blank or a text line.
        // So does a row of one-way letters alone, with a "-" after them
        // (floor where the board holds floor anyway).
        if (!wall)
            std::replace(line.begin(), line.end(), ' ', '-');
        if (std::none_of(line.begin(), line.end(), IsCommonSign))
            line += '-';
        rows.push_back(line);
    }
    for (std::size_t i = 0; i < used; ++i)
        text += rows[i] + '\n';
    return text;
}

std::string SafeFileNamePart(std::string_view text, std::size_t most)
{
    std::string safe;
    for (char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
                          || c == '-' || c == '_' || c == '.';
        if (keep && safe.size() < most)
            safe += c;
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
        safe.pop_back();
    while (!safe.empty() && (safe.front() == ' ' || safe.front() == '.'))
        safe.erase(0, 1);
    return safe;
}

std::string CollectionFileName(int number, std::string_view title)
{
    const std::string safe = SafeFileNamePart(title, 60);
    std::string name = std::to_string(std::max(number, 0));
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), '0');
    return name + (safe.empty() ? "" : " " + safe) + LevelFileExtension;
}

} // namespace tamblox
