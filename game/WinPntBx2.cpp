/*
 * Passes paints and mouse presses on to callbacks, either of which may be unset. The painter lives
 * only for one paint event, and Canvas() gives it out just for that time.
 */
#include "game/WinPntBx2.h"

#include <QMouseEvent>
#include <QPainter>

TWinPaintBox::TWinPaintBox(QWidget* owner) : QWidget(owner)
{
    // Its own native window; opaque, so nothing is erased before a paint.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    resize(105, 105);
}

void TWinPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setBrush(palette().color(backgroundRole()));
    canvas_ = &painter;
    if (OnPaint)
        OnPaint(this);
    // The painter ends with this method, so the pointer must not outlast it.
    canvas_ = nullptr;
}

void TWinPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown) {
        const QPoint at = event->position().toPoint();
        OnMouseDown(this, event->button(), at.x(), at.y());
    }
}
