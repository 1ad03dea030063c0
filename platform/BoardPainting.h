// The drawing steps of a 400 by 400 board, shared by the game's board and the
// editor's canvas: each draws into the back buffer in the order its owner
// calls them. Colours are passed in, so each program decides what a
// switched-off colour looks like.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"

#include <QBrush>
#include <QColor>

#include <optional>

class QPainter;

namespace tamblox {

class Picture;

// The on-screen colour of a colour value (system colours use the classic
// desktop defaults); not meaningful for clNone.
QColor ToQColor(ColorValue value);
// The plain colour value (0x00BBGGRR) of an on-screen colour.
ColorValue FromQColor(const QColor& colour);

// Fills the whole board.
void PaintBoardFill(QPainter& painter, const QBrush& brush);

// The grid: lines of colour B 2 pixels to either side of every cell border,
// then lines of colour A on the borders, each 1 pixel wide and 400 long, for
// i = 1 to 10 (those at 400 and 402 fall outside the board). A colour that is
// not given is not drawn.
void PaintGridLines(QPainter& painter, const std::optional<QBrush>& lineB, const std::optional<QBrush>& lineA);

// A cell's picture at its own size with its top-left corner at
// (column * 40 + 5, row * 40 + 5).
void PaintCellPicture(QPainter& painter, const Picture& picture, int column, int row);

// The 30 by 30 white outline around the picture area of a cell; the column
// and row may lie outside the board (nothing of it is seen then).
void PaintCellFrame(QPainter& painter, int column, int row, const QColor& colour);

// Board position to cell: integer division truncating toward zero, so
// positions -39..-1 still give cell 0, as the frame under the pointer does.
constexpr int CellOfPixel(int pixel) { return pixel / CellPixels; }

} // namespace tamblox
