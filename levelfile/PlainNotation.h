// The common plain-text notation of box-pushing levels, as players write
// them and collections keep them: map rows of signs, with a title line
// before each map.
//
//   #  wall      $  box        *  box on an aim
//   .  aim       @  player     +  the player on an aim
//   space, - and _: floor
//
// This program adds letters for its one-way tiles, which the common
// notation has none for (a level without them is written as before):
//
//   r l u d   a one-way tile to the right, left, up, down
//   R L U D   a box on such a tile
//
// No other reader of the notation gives these letters a meaning of its own
// in a map (LURD letters belong to solutions, not maps). A box on a one-way
// tile is read, but has no cell in a level file: Paste and the converter
// refuse such a level and say why.
//
// A cell of a level here holds one code, so "+" has none of its own: the
// import (ImportLevel.h) reads it as floor, Paste and the converter as the
// player, losing the aim.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/TextLines.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblox {

// The signs that name one cell code, both ways.
inline constexpr std::array<std::pair<char, CellCode>, 13> PlainSigns = {{
    {'#', ceWall}, {'$', ceBox}, {'*', ceGoal}, {'.', ceAim}, {'@', cePlayer},
    {'r', ceOneDirRight}, {'l', ceOneDirLeft}, {'u', ceOneDirUp}, {'d', ceOneDirDown},
    {'R', ceBoxOnRight}, {'L', ceBoxOnLeft}, {'U', ceBoxOnUp}, {'D', ceBoxOnDown},
}};

// The first signs of that table are the common notation's own.
inline constexpr std::size_t CommonPlainSigns = 5;

// Cell code of a sign of the common notation; every other character, the
// one-way letters too, is floor (the editor's Import reads so).
constexpr CellCode CellFromPlainChar(char c)
{
    for (std::size_t i = 0; i < CommonPlainSigns; ++i)
        if (PlainSigns[i].first == c)
            return PlainSigns[i].second;
    return ceFloor;
}

// Cell code of any sign of the table, the one-way letters too (Paste, Pick
// and the converter); every other character is floor.
constexpr CellCode CellFromPlainSign(char c)
{
    for (const auto& [sign, code] : PlainSigns)
        if (sign == c)
            return code;
    return ceFloor;
}

// What a reader keeps of a map: one row and one column more than the board
// takes, so that a map too large is known as such; the rest is only counted.
inline constexpr std::size_t PlainKeptColumns = std::size_t(BoardColumns) + 1;
inline constexpr std::size_t PlainKeptRows = std::size_t(BoardRows) + 1;
// The most kept of a title line.
inline constexpr std::size_t PlainTitleLimit = 4096;

struct PlainLevel {
    std::string title;
    std::vector<std::string> rows; // expanded: the signs of PlainSigns, + and space only
    int firstLine = 0;             // where the map starts in the text, from 1
    // The map's size as the text gives it, which may be more than `rows`
    // keeps (at most PlainKeptColumns signs a row, PlainKeptRows rows).
    std::size_t width = 0;
    std::size_t height = 0;
    bool titleCut = false; // the title line was longer than PlainTitleLimit
};

// Every map of a text, in order, handed over one at a time until visit
// returns false. A map is a block of consecutive lines of map signs that
// holds a wall or the player; its title is the latest other line before it
// that is not empty, cut to PlainTitleLimit bytes.
void ForEachPlainLevel(std::string_view text, const std::function<bool(PlainLevel&& level)>& visit);
// All of them, or the first.
std::vector<PlainLevel> ReadPlainLevels(std::string_view text);
std::optional<PlainLevel> FirstPlainLevel(std::string_view text);

// A map on the 10 by 10 board, from its top-left corner; cells the map does
// not reach are floor. Nothing, and the reason for a person, when the map is
// wider or taller than the board or has no player. A "+" (the player on an
// aim) becomes the player, and the aim is lost: lostAims counts them.
struct PlainBoard {
    BoardCells cells{};
    int lostAims = 0;
    int width = 0, height = 0; // the map's size on the board
};
std::optional<PlainBoard> PlainLevelToBoard(const PlainLevel& level, std::string& problem);

// The map moved to the middle of the board (the odd cell to the left and
// top), and the floor outside its walls made wall, as a designer draws a
// level smaller than the board: the cells the player cannot reach that the
// board's edge reaches over floor. The puzzle stays the same: nothing can
// ever reach those cells.
void CentreOnBoard(PlainBoard& board);

// The level as such text, which the readers above and other programs give
// back as the same cells and title (a title without blanks at its ends):
// the title line ("Title: " before a title that would not read back as
// itself), then the rows down to the last that holds anything, without
// trailing floor; a row without a wall shows its floor as "-", an empty row
// is one "-". Nothing when a cell has no sign in the notation (a one-way
// tile).
std::optional<std::string> BoardToPlainText(const std::string& title, const BoardCells& cells);

// The name of the level file for level `number` (from 1) of a collection:
// the number with at least four digits, a blank and the title with
// everything but ASCII letters, digits, blank, "-", "_" and "." left out
// (at most 60 of them, no blank or "." at either end), then ".qulev". It
// never holds "/", never starts with ".", and is at most 90 bytes long.
std::string CollectionFileName(int number, std::string_view title);
// The part of a text that such a name keeps: ASCII letters, digits, blank,
// "-", "_" and "." (at most `most` of them), no blank or "." at either end.
std::string SafeFileNamePart(std::string_view text, std::size_t most);

} // namespace tamblox
