/*
 * Paints the layers of a board with a painter that the caller supplies, and keeps nothing between
 * calls, so a later call covers an earlier one. All but the pictures is done with filled
 * rectangles instead of pen lines, which gives exact widths and ends in pixels.
 */
#include "platform/BoardPainting.h"

#include "levelfile/CellCode.h"
#include "platform/Picture.h"

#include <QPainter>

namespace tamblox {

// The top byte makes the colour opaque; the colour value itself carries no alpha.
QColor ToQColor(ColorValue value) { return QColor(QRgb(0xFF000000u | ColorToRgb(value))); }

ColorValue FromQColor(const QColor& colour)
{
    // The alpha of the colour is dropped here, so a translucent colour comes back as its plain
    // red, green and blue.
    const QRgb rgb = colour.rgb();
    return ColorFromRgb((std::uint32_t(qRed(rgb)) << 16) | (std::uint32_t(qGreen(rgb)) << 8) | std::uint32_t(qBlue(rgb)));
}

void PaintBoardFill(QPainter& painter, const QBrush& brush) { painter.fillRect(0, 0, BoardPixels, BoardPixels, brush); }

void PaintGridLines(QPainter& painter, const std::optional<QBrush>& lineB, const std::optional<QBrush>& lineA)
{
    // A one-pixel line from its first point up to, not including, its second.
    auto vertical = [&](int x, const QBrush& brush) { painter.fillRect(x, 0, 1, BoardPixels, brush); };
    auto horizontal = [&](int y, const QBrush& brush) { painter.fillRect(0, y, BoardPixels, 1, brush); };
    if (lineB) {
        for (int i = 1; i <= BoardColumns; ++i) {
            vertical(i * CellPixels - 2, *lineB);
            vertical(i * CellPixels + 2, *lineB);
        }
        for (int i = 1; i <= BoardRows; ++i) {
            horizontal(i * CellPixels - 2, *lineB);
            horizontal(i * CellPixels + 2, *lineB);
        }
    }
    // Drawn second, so colour A covers colour B where the lines cross.
    if (lineA) {
        for (int i = 1; i <= BoardColumns; ++i)
            vertical(i * CellPixels, *lineA);
        for (int i = 1; i <= BoardRows; ++i)
            horizontal(i * CellPixels, *lineA);
    }
}

void PaintCellPicture(QPainter& painter, const Picture& picture, int column, int row)
{
    picture.Draw(painter, column * CellPixels + PictureOffset, row * CellPixels + PictureOffset);
}

void PaintCellFrame(QPainter& painter, int column, int row, const QColor& colour)
{
    // The rectangle (x+5, y+5)-(x+35, y+35) without its right and bottom
    // bound: four one-pixel runs of 30.
    const int left = column * CellPixels + PictureOffset;
    const int top = row * CellPixels + PictureOffset;
    // 40 - 2 * 5 = 30, so in column 0 the frame takes x from 5 to 34, and its right side is drawn
    // at 5 + 30 - 1 = 34.
    const int size = CellPixels - 2 * PictureOffset;
    painter.fillRect(left, top, size, 1, colour);
    painter.fillRect(left, top + size - 1, size, 1, colour);
    painter.fillRect(left, top, 1, size, colour);
    painter.fillRect(left + size - 1, top, 1, size, colour);
}

} // namespace tamblox
