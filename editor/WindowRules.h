// Rules of the editor's windows that need no window to be checked: the access
// letters of a menu and the arrangement of the three windows.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <vector>

// For the captions of one menu, in menu order: the position in each caption
// of its access letter, or -1. Each caption gets the first of its letters or
// digits that no earlier caption of the menu has taken (letters compared
// without case); a separator ("-") takes none and is left out.
std::vector<int> AccessLetterPositions(const QStringList& captions);

// The caption as the menu shows it: "&" before the access letter, every
// "&" of the caption itself doubled so it shows as it is.
QString WithAccessLetter(const QString& caption, int position);

// Both at once, for building a menu.
QStringList WithAccessLetters(const QStringList& captions);

// Where the arrangement puts the other two windows, from the windows' outer
// rectangles (frame and caption bar included): the toolbar window to the
// right of the level window with equal tops, the menu window directly above
// it with equal lefts. The level window itself never moves.
struct Arrangement {
    QPoint menuTopLeft;
    QPoint toolbarTopLeft;
};
Arrangement ArrangeAroundLevel(const QRect& levelOuter, const QRect& menuOuter);
