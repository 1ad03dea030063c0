// The common plain-text notation of box-pushing levels, as the editor's
// import reads it: a title line, the map lines, and two closing lines.
//
//   #  wall      $  box        *  box on an aim
//   .  aim       @  player     space and anything else: floor
//
// "+" (the player on an aim) has no cell code and becomes floor.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/TextLines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblox {

// Cell code of a map character by the import table.
CellCode CellFromPlainChar(char c);

// The 100 cells of an imported level. Every cell starts as a wall; map lines
// are the lines 1 to n - 3 of n lines (never the first or the last two);
// map line k gives row k - 1, its m-th character column m - 1, and only the
// top-left 10 by 10 is taken. Never fails.
BoardCells ReadPlainBoard(const TextLines& lines);

} // namespace tamblox

namespace tamblox {

// ---- levels as players write them ------------------------------------------------------
//
// The notation as it is pasted into forums and kept in collections, read more
// freely than the import does: map rows of # $ . * @ + and space, with - and _
// as floor too, run-length counts (3# for ###) and | as a row separator; a
// title on the line before a map, "; " or "Title: " in front of it removed.

struct PlainLevel {
    std::string title;
    std::vector<std::string> rows; // expanded: # $ . * @ + and space only
    int firstLine = 0;             // where the map starts in the text, from 1
};

// Every map of a text, in order.
std::vector<PlainLevel> ReadPlainLevels(std::string_view text);

// A map on the 10 by 10 board, from its top-left corner; cells the map does
// not reach are floor. Nothing, and the reason for a person, when the map is
// wider or taller than the board or has no player. A "+" (the player on an
// aim) becomes the player, and the aim is lost: lostAims counts them.
struct PlainBoard {
    BoardCells cells{};
    int lostAims = 0;
};
std::optional<PlainBoard> PlainLevelToBoard(const PlainLevel& level, std::string& problem);

// The level as such text: the title, then ten rows without trailing blanks.
// Nothing when a cell has no sign in the notation (a one-way tile).
std::optional<std::string> BoardToPlainText(const std::string& title, const BoardCells& cells);

} // namespace tamblox
