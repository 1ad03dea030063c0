// The game's help window.
#include "game/HelpWindow.h"

#include "levelfile/PictureFiles.h"
#include "platform/FileText.h"
#include "platform/Picture.h"
#include "platform/Windows.h"
#include "records/RecordBook.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

using namespace tamblox;

namespace {

// The help before the pictures of the one-way tiles: the goal, the keys, the tiles.
QStringList FirstSections()
{
    // Each entry becomes one label of rich text, in this order. The one-way section must stay
    // last, because it ends with a colon and the tiles are laid out straight after it. The keys
    // named here are plain text, tied to no key handling, so a changed key has to be changed here
    // by hand.
    return {
        QStringLiteral("<b>The goal</b><br>Push every box onto a red aim. A box moves one cell when you walk into "
                       "it and the cell behind it is free; it can only be pushed, never pulled. The level is won "
                       "when every aim carries a box."),
        QStringLiteral("<b>Keys</b><br>"
                       "Arrow keys: walk, and push a box in the way.<br>"
                       "Enter or Space: start the level chosen in the list.<br>"
                       "Escape: leave the level (Yes), play it again (Retry) or go on (No).<br>"
                       "Backspace or Ctrl+Z: take a step back; Ctrl+Y or Ctrl+Shift+Z: make it again.<br>"
                       "A click on the board: walk there by the shortest way; on a box next to you: push it.<br>"
                       "H: a hint (see below).<br>"
                       "N: after a win, the next level of the list.<br>"
                       "W: after a win, watch the checker's best solution of the level, with the replay's keys.<br>"
                       "P: marks in the level list for the levels solved (\u2713) and solved in the fewest moves "
                       "(\u2605), and off again.<br>"
                       "F5: read the level list again (a level saved meanwhile appears).<br>"
                       "C or Ctrl+O in the level list: open a pack, a collection file in the plain-text notation "
                       "or a folder of level files; Backspace: back to the game's own levels.<br>"
                       "During a replay: Space holds it and lets it go on; \".\" one step while it is held; "
                       "\"+\" and \"-\": faster and slower.<br>"
                       "Ctrl+2, Ctrl+3, Ctrl+1: the window two or three times as large, or as it was (in the level "
                       "list; the window starts anew at its size).<br>"
                       "F1: this help; Escape closes it."),
        QStringLiteral("<b>One-way tiles</b><br>A blue tile with an arrow may be entered, left and crossed only "
                       "in the way of its arrow, by you and by a box alike:"),
    };
}

// The four one-way tiles as the game draws them, each with its way.
QGridLayout* OneWayTiles(const std::string& dataDir, QWidget* content)
{
    // The grid starts without a parent; the constructor's addLayout takes it over. The labels get
    // content as their parent at once, so they are freed with it.
    auto* tiles = new QGridLayout;
    // The index d picks the picture, its word and its column together, so these words must stand
    // in the order of picture_files::OneWay.
    const char* ways[] = {"right", "left", "up", "down"};
    for (int d = 0; d < 4; ++d) {
        Picture picture;
        try {
            // The two parts are joined without adding a separator, so the strings must bring it
            // themselves.
            picture.LoadFromFile(dataDir + picture_files::OneWay[std::size_t(d)]);
        } catch (const std::exception&) {
            // This skips the word as well as the picture: if d = 1 fails, column 1 stays empty,
            // while "up" and "down" keep columns 2 and 3.
            continue; // the help goes on without the picture
        }
        // Drawn as on the board, without its see-through colour.
        QPixmap tile(picture.Width(), picture.Height());
        // A new pixmap's contents are undefined until filled. The transparent fill lets the
        // window's background show wherever the picture leaves pixels out.
        tile.fill(Qt::transparent);
        // Must be set before Draw for the key colour to be left out of this drawing.
        picture.transparent = true;
        QPainter painter(&tile);
        picture.Draw(painter, 0, 0);
        // Painting ends before the label takes its copy, so no painter is still active on the
        // pixmap when it is shared.
        painter.end();
        auto* image = new QLabel(content);
        image->setPixmap(tile);
        // A label with only a pixmap has no text for a screen reader to say, so it is given a name
        // such as "One-way tile left".
        image->setAccessibleName(QStringLiteral("One-way tile %1").arg(QLatin1String(ways[d])));
        tiles->addWidget(image, 0, d, Qt::AlignHCenter);
        tiles->addWidget(new QLabel(QLatin1String(ways[d]), content), 1, d, Qt::AlignHCenter);
    }
    return tiles;
}

// The help after the pictures: the hint, the records and where they are kept.
QStringList LastSections(const QString& records)
{
    // The directory and the two names are escaped because they land inside HTML, where a "&" or
    // "<" in a path would be read as markup. All three go in with a single arg call, so a "%2"
    // within the path is not taken for a place to fill; chained calls would replace it.
    return {
        QStringLiteral("<b>The hint</b><br>H asks the level checker about the position on the board. Where the "
                       "level can still be won, you make the first move of a solution with the fewest moves from "
                       "there: an ordinary step, counted and taken back like any other. Where it cannot, a box "
                       "says how many of your steps to take back to a position that can, and offers to take them "
                       "back. The clock runs on meanwhile. A level won with hints is recorded as such."),
        QStringLiteral("<b>Records</b><br>After a win the game keeps the level's fewest steps and shortest time, "
                       "each with its play log, and the fewest moves any win takes as the checker proves it; the "
                       "level list shows them when you point at a level. A win with hints never takes the place "
                       "of one without."),
        QStringLiteral("<b>Where they are kept</b><br>The records in %1%2, the play logs of the best "
                       "plays in %1%3/ (open one with the Play log button to watch it).")
            .arg(records.toHtmlEscaped(), QString::fromUtf8(RecordBook::FileName).toHtmlEscaped(),
                 QString::fromUtf8(RecordBook::LogsFolder).toHtmlEscaped()),
    };
}

} // namespace

// Fills the scrolled content from top to bottom while collecting the same words in text_, then
// puts the scroll area around it. The window is built once from the two directories and reads
// nothing again later.
HelpWindow::HelpWindow(const std::string& dataDir, const std::string& recordsDir, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quorvane - Tamblox - Help"));
    setAccessibleName(windowTitle());
    UseWindowFont(this);
    // Has no parent yet; the scroll area becomes its owner in setWidget.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // A paragraph of rich text, and the same as plain text for Text().
    auto paragraph = [&](const QString& html) {
        // The label detects rich text by itself from the tags, which is why each section can be
        // passed as a plain string starting with "<b>".
        auto* label = new QLabel(html, content);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        // Tags are dropped and "<br>" becomes a line break: "<b>Keys</b><br>Arrow keys" is kept as
        // "Keys" and "Arrow keys" on two lines. The tile pictures and their words do not pass
        // through here, so text_ lacks them.
        text_ += QTextDocumentFragment::fromHtml(html).toPlainText() + QLatin1Char('\n');
    };
    const QString records = recordsDir.empty() ? QStringLiteral("nowhere: no home directory is known")
                                               : FromLocalPath(recordsDir);
    for (const QString& section : FirstSections())
        paragraph(section);
    // Placed between the two loops so that the tiles follow the sentence that introduces them.
    layout->addLayout(OneWayTiles(dataDir, content));
    for (const QString& section : LastSections(records))
        paragraph(section);
    // Takes up the spare height when the window is taller than the text, so the sections stay
    // together at the top.
    layout->addStretch();
    auto* scroll = new QScrollArea(this);
    // Comes after content has its layout: a scroll area needs the layout in place before it is
    // given the widget.
    scroll->setWidget(content);
    // Makes the content follow the width of the view, so the labels wrap to it. With the
    // horizontal bar switched off below, anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(scroll);
    // Only the starting size; the window can be resized, and the text wraps anew.
    resize(500, 600);
    // Escape closes it (a dialog's own key); nothing of the game changes.
}
