/*
 * Paints the palette's two clickable controls and supplies the brush that stands for a colour
 * value. Both controls emit Clicked when the left button is released inside them, so dragging off
 * before release cancels the click. A swatch fills itself through EditorBrush, which falls back to
 * the shared checkerboard for clNone. SetColor repaints but emits nothing.
 */
#include "editor/PaletteControls.h"

#include "platform/BoardPainting.h"

#include <QMouseEvent>
#include <QPainter>

using namespace tamblox;

PaletteImage::PaletteImage(QWidget* parent) : QWidget(parent) {}

void PaletteImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    Picture.Draw(painter, 0, 0);
}

void PaletteImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

ColorSwatch::ColorSwatch(ColorValue colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    // Qt no longer clears the background first, so paintEvent has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorSwatch::SetColor(ColorValue colour)
{
    colour_ = colour;
    setAccessibleDescription(QString::fromStdString(ColorToString(colour)));
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), EditorBrush(colour_));
    if (colour_ == clNone) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawLine(QPointF(2, height() - 2), QPointF(width() - 2, 2));
    }
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

const QBrush& NoColourBrush()
{
    static const QBrush brush = [] {
        QImage tile(10, 10, QImage::Format_RGB32);
        tile.fill(NoColourLight);
        // Dark where exactly one coordinate is below 5: (7, 2) is dark, (2, 2) and (7, 7) stay
        // light. Repeated tiles therefore join without a seam.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if ((x < 5) != (y < 5))
                    tile.setPixel(x, y, NoColourDark);
        return QBrush(tile);
    }();
    return brush;
}

QBrush EditorBrush(ColorValue colour) { return colour == clNone ? NoColourBrush() : QBrush(ToQColor(colour)); }
