/*
 * Translates between the lines of a level file, the editor's cell array and the board the game
 * plays on, and lists the level files of a directory. Reading goes from lines to cells and then,
 * for the game, to a board with the player lifted off. It is lenient about rows but throws for a
 * missing title or colour line. Writing produces the frame that the positional reader relies on.
 */
#include "levelfile/LevelFile.h"

#include "levelfile/Paths.h"

#include <filesystem>
#include <stdexcept>

#include "levelfile/Errors.h"

namespace tamblox {

namespace {

constexpr int FirstRowLine = 6;

struct CellChar {
    CellCode code;
    char c;
};

// Serves both directions, so codes and characters must each stay unique. Letters are
// case-sensitive: "W" reads as floor.
constexpr CellChar CellChars[] = {
    {cePlayer, 'p'},      {ceWall, 'w'},       {ceBox, 'b'},         {ceAim, 'a'},
    {ceFloor, ' '},       {ceGoal, 'g'},       {ceOneDirRight, 'z'}, {ceOneDirLeft, 'u'},
    {ceOneDirUp, 'i'},    {ceOneDirDown, 'o'},
};

} // namespace

CellCode CellFromChar(char c)
{
    for (const CellChar& entry : CellChars)
        if (entry.c == c)
            return entry.code;
    return ceFloor;
}

char CharFromCell(CellCode code)
{
    for (const CellChar& entry : CellChars)
        if (entry.code == code)
            return entry.c;
    return '\0';
}

// The result refers to the string in the caller's list, so it must not be used after that list is
// changed or gone.
const std::string& LineAt(const TextLines& lines, std::size_t index)
{
    if (index >= lines.size())
        throw PlatformError(ListIndexErrorText(static_cast<long long>(index)));
    return lines[index];
}

const std::string& LevelTitle(const TextLines& lines) { return LineAt(lines, 0); }

ColorValue LevelColor(const TextLines& lines, std::size_t i) { return StringToColor(LineAt(lines, 1 + i)); }

BoardCells ReadBoardRows(const TextLines& lines)
{
    BoardCells cells;
    // Rows that are missing or too short stay floor where they have no characters.
    cells.fill(ceFloor);
    // Lines 6 .. N-2 are row lines: the last line is never one.
    const std::size_t count = lines.size();
    // Seventeen lines give rows 0 to 9, twelve lines only rows 0 to 4. Adding to i, not
    // subtracting from count, avoids a wrap for an empty list.
    for (std::size_t i = FirstRowLine; i + 1 < count && i < FirstRowLine + BoardRows; ++i) {
        const std::string& line = lines[i];
        const int row = int(i) - FirstRowLine;
        // Such a line has no cell between its first and last character, and the subtraction below
        // would wrap for a length under 2.
        if (line.size() < 3)
            continue;
        // All characters but the first and the last are the cells.
        const std::size_t cellChars = line.size() - 2;
        // The last character is dropped whatever it is: "0wwp" gives two walls and no player.
        for (std::size_t column = 0; column < cellChars && column < BoardColumns; ++column)
            cells[CellIndex(int(column), row)] = CellFromChar(line[column + 1]);
    }
    return cells;
}

TextLines BuildLevelLines(const std::string& title, ColorValue background, ColorValue lineA,
                          ColorValue lineB, const BoardCells& cells)
{
    TextLines lines;
    lines.reserve(17);
    lines.push_back(title);
    lines.push_back(ColorToString(background));
    lines.push_back(ColorToString(lineA));
    lines.push_back(ColorToString(lineB));
    lines.emplace_back();
    lines.emplace_back("x0123456789x");
    for (int row = 0; row < BoardRows; ++row) {
        std::string line(1, char('0' + row));
        for (int column = 0; column < BoardColumns; ++column) {
            const CellCode code = cells[CellIndex(column, row)];
            const char c = CharFromCell(code);
            if (c == '\0') // a row one cell short would shift every cell after it
                throw std::invalid_argument("a level file has no character for cell code " + std::to_string(int(code)));
            line += c;
        }
        // The reader drops a row's last character, so without this one column 9 would be lost.
        line += 'x';
        lines.push_back(std::move(line));
    }
    // The reader never takes the last line as a row; without this line row 9 would be lost.
    lines.emplace_back("xxxxxxxxxxxx");
    return lines;
}

GameBoard ReadGameBoard(const TextLines& lines) { return GameBoardOf(ReadBoardRows(lines)); }

// Works on a copy, so the caller's cells keep their player. Without a player the position stays 0,
// 0, which is also a real cell, so hasPlayer must be checked first.
GameBoard GameBoardOf(const BoardCells& cells)
{
    GameBoard board;
    board.cells = cells;
    for (int row = 0; row < BoardRows; ++row)
        for (int column = 0; column < BoardColumns; ++column) {
            CellCode& cell = board.cells[CellIndex(column, row)];
            if (cell == cePlayer) {
                ++board.playerCells;
                board.hasPlayer = true;
                board.playerX = column;
                board.playerY = row;
                cell = ceFloor;
            } else if (cell == ceAim) {
                // A box already on an aim is ceGoal and is not counted.
                ++board.aims;
            }
        }
    return board;
}

std::vector<std::string> ListLevelFiles(const std::string& directory, std::size_t* leftOut)
{
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    const std::string prefix = WithTrailingSlash(directory.empty() ? std::string(".") : directory);
    std::error_code failed;
    fs::directory_iterator entries(prefix, failed);
    // An error while listing ends the loop without an exception, and the paths found so far are
    // returned.
    for (; !failed && entries != fs::directory_iterator(); entries.increment(failed)) {
        const std::string name = entries->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        // The entry's type as the directory gives it: no further look at
        // the file, but for a link, which is followed.
        std::error_code unreadable;
        // The name is tested before the type, so leftOut counts only entries that are named like a
        // level.
        if (!HasLevelFileExtension(name))
            continue;
        if (entries->is_regular_file(unreadable))
            paths.push_back(prefix + name);
        else if (leftOut)
            ++*leftOut;
    }
    return paths;
}

} // namespace tamblox
