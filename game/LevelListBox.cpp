/*
 * Draws the menu's list of levels and reports double clicks on it. The list hands its rows to a
 * delegate, which gives them one fixed height and paints background, title, mark and focus frame
 * in that order, reading title and mark from the item's data roles. Qt's own row drawing is not
 * called.
 */
#include "game/LevelListBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
const QColor ListGreen(51, 168, 51); // 3385395
}

LevelListBox::LevelListBox(QWidget* parent) : QListWidget(parent)
{
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and frees
    // it.
    setItemDelegate(new LevelRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void LevelListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's own handling comes first. The signal carries no row, so a receiver has to ask the list
    // for it.
    QListWidget::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

void LevelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background = selected ? QColor(Qt::white) : ListGreen;
    // A row that cannot be played (a collection's level not for this
    // board) is greyed.
    const bool enabled = index.flags() & Qt::ItemIsEnabled;
    const QColor text = selected ? ListGreen : enabled ? QColor(Qt::white) : QColor(170, 212, 170);
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setFont(option.font);
    painter->setPen(text);
    const QRect textRect = option.rect.adjusted(4, 4, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // The mark, in the row's own text colour: a tick, or a star for the
    // fewest moves.
    if (const int mark = index.data(MarkRole).toInt(); mark != NoMark) {
        // A row without MarkRole data reads as 0, which is NoMark, and does not get here.
        const QString sign = mark == SolvedOptimally ? QStringLiteral("\u2605") : QStringLiteral("\u2713");
        painter->drawText(option.rect.adjusted(0, 4, -8, 0), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, sign);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen dotted(text, 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws right and bottom edges one pixel beyond the rectangle; the -1
        // keeps the frame inside the row.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize LevelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), RowHeight};
}
