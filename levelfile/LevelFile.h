// The level file: title, three colour lines and the board rows.
//
//   line 0      title
//   lines 1..3  colour texts: background, line colour A, line colour B
//   line 4      empty
//   line 5      "x0123456789x"
//   lines 6..15 row digit, ten cell characters, "x"
//   line 16     "xxxxxxxxxxxx"
//
// Readers find the rows by position only; the frame is never checked.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
#include "levelfile/TextLines.h"

#include <array>
#include <string>
#include <vector>

namespace tamblox {

// The colours of a new level, in the order of a level file: background
// (red, green and blue 153), line colour A (clWhite), line colour B (clSilver).
inline constexpr std::array<ColorValue, 3> DefaultLevelColors = {10066329, 0x00FFFFFF, 0x00C0C0C0};

// Cell code of a row-line character; anything not in the table is floor.
CellCode CellFromChar(char c);
// Character of a cell code; codes 6..9 (and anything unknown) have none: '\0'.
char CharFromCell(CellCode code);

// Line i of a list; throws PlatformError with the list-index text when missing.
const std::string& LineAt(const TextLines& lines, std::size_t index);

// The title of a level (line 0), and its colour i (0 background, 1 line
// colour A, 2 line colour B; lines 1 to 3). Both throw PlatformError with
// the list-index text when the line is missing; a colour also with the
// integer text when its line is no colour.
const std::string& LevelTitle(const TextLines& lines);
ColorValue LevelColor(const TextLines& lines, std::size_t i);

// The 100 cells of a level from its lines. Never fails.
BoardCells ReadBoardRows(const TextLines& lines);

// The 17 lines of a level file. Cells a level file cannot hold (a box on a
// one-way tile, codes beyond the file's) throw std::invalid_argument.
TextLines BuildLevelLines(const std::string& title, ColorValue background, ColorValue lineA,
                          ColorValue lineB, const BoardCells& cells);

// The level files of a directory (with or without a trailing "/"), in the
// directory's own order: every regular file, or link to one, whose
// extension is ".qulev" in any letter case and whose name does not start
// with "."; each as the directory's path and "/" and the name. Nothing for
// a directory that cannot be read. `leftOut`, when given, counts the other
// entries with such a name that are no regular file (a directory, a pipe, a
// link to nothing).
std::vector<std::string> ListLevelFiles(const std::string& directory, std::size_t* leftOut = nullptr);

// The game's view of a board: player cells become floor and set the start
// position (the last one in reading order wins), aims are counted.
struct GameBoard {
    BoardCells cells{};
    int playerCells = 0; // how many cells held the player
    bool hasPlayer = false;
    int playerX = 0;
    int playerY = 0;
    int aims = 0;
};
GameBoard ReadGameBoard(const TextLines& lines);
// The same from the cells of a level (player cells as cePlayer).
GameBoard GameBoardOf(const BoardCells& cells);

} // namespace tamblox
