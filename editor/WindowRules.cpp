/*
 * Plain functions over captions and rectangles that keep nothing between calls. WithAccessLetters
 * runs AccessLetterPositions once over the whole menu and hands each position to WithAccessLetter,
 * so reordering captions can change their letters.
 */
#include "editor/WindowRules.h"

std::vector<int> AccessLetterPositions(const QStringList& captions)
{
    std::vector<int> positions;
    QString taken;
    for (const QString& caption : captions) {
        int position = -1;
        if (caption != QStringLiteral("-")) {
            for (int i = 0; i < caption.size(); ++i) {
                const QChar c = caption[i];
                // After "Copy" and "Paste" have taken c and p, "Print" finds p gone and gets
                // position 1, its r.
                if (c.isLetterOrNumber() && !taken.contains(c.toCaseFolded())) {
                    position = i;
                    taken += c.toCaseFolded();
                    break;
                }
            }
        }
        positions.push_back(position);
    }
    return positions;
}

QString WithAccessLetter(const QString& caption, int position)
{
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        // The position counts in the caption before any "&" is added: "R&D" with 0 becomes
        // "&R&&D", and -1 matches nothing.
        if (i == position)
            shown += QLatin1Char('&');
        shown += caption[i];
        if (caption[i] == QLatin1Char('&'))
            shown += QLatin1Char('&');
    }
    return shown;
}

QStringList WithAccessLetters(const QStringList& captions)
{
    const std::vector<int> positions = AccessLetterPositions(captions);
    QStringList shown;
    for (int i = 0; i < captions.size(); ++i)
        shown << (captions[i] == QStringLiteral("-") ? captions[i] : WithAccessLetter(captions[i], positions[std::size_t(i)]));
    return shown;
}

Arrangement ArrangeAroundLevel(const QRect& levelOuter, const QRect& menuOuter)
{
    Arrangement a;
    // QRect::right() is one pixel short of this sum, so the windows touch without overlapping:
    // left 100 and width 400 give 500.
    a.toolbarTopLeft = QPoint(levelOuter.left() + levelOuter.width(), levelOuter.top());
    a.menuTopLeft = QPoint(levelOuter.left(), levelOuter.top() - menuOuter.height());
    return a;
}
