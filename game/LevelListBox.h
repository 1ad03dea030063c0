// The owner-drawn list of levels on the menu screen.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

// Rows are drawn by the window's row painter; type-ahead search is off and a
// double click anywhere in the list is reported, on a row or not.
class LevelListBox : public QListWidget {
    Q_OBJECT
public:
    explicit LevelListBox(QWidget* parent = nullptr);
    void keyboardSearch(const QString&) override {}

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Row painter: the selected row white with green text, the others green with
// white text, the title at +4,+4, then the dotted focus frame.
class LevelRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int RowHeight = 25;
    // A row's mark (off by default): drawn at the row's right end, beside
    // the title; a row without one is drawn as it always was.
    static constexpr int MarkRole = Qt::UserRole + 1;
    enum Mark { NoMark = 0, Solved = 1, SolvedOptimally = 2 };
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
