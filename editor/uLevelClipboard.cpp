// The level window's levels as text: copied, pasted, and picked from a
// collection in the plain-text notation.
#include "editor/uLevel.h"

#include "editor/uToolbar.h"
#include "levelfile/Errors.h"
#include "levelfile/PlainNotation.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace tamblox;

// The clipboard is written only after the whole grid has been converted, so a refused level leaves
// its former contents in place.
void TformLevel::buttonCopyClick()
{
    const std::string title = formToolbar->TitleAsShown();
    const std::optional<std::string> text = BoardToPlainText(title, Grid);
    if (!text) {
        Dialogs().Inform(QStringLiteral("This level holds cells that the plain-text notation cannot show; "
                                        "nothing was copied."));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text->data(), qsizetype(text->size())));
}

void TformLevel::buttonPasteClick()
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    // The same limit as for a collection read from a file.
    const std::string text = std::size_t(clipboard.size()) <= PlainLevelLimit ? clipboard.toStdString() : std::string();
    // The clipboard's size counts UTF-16 units and the text's counts UTF-8 bytes, where one unit
    // can take up to three, so text within the limit before conversion can exceed it afterwards.
    // An oversized clipboard was turned into an empty string above, so its own size must be tested
    // here as well.
    if (text.size() > PlainLevelLimit || std::size_t(clipboard.size()) > PlainLevelLimit) {
        Dialogs().Inform(QStringLiteral("The clipboard holds more than 16 MiB of text, more than a level or a "
                                        "collection of levels; nothing was pasted."));
        return;
    }
    const std::optional<PlainLevel> level = FirstPlainLevel(text);
    if (!level) {
        Dialogs().Inform(QStringLiteral("The clipboard holds no level in the plain-text notation."));
        return;
    }
    PlaceTextLevel(*level, QStringLiteral("pasted"));
}

// Shared end of Paste and Pick. The conversion comes before any change, so a refused level leaves
// the grid, title and colours as they were.
void TformLevel::PlaceTextLevel(const PlainLevel& level, const QString& how)
{
    std::string problem;
    const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
    if (!board) {
        Dialogs().Inform(QStringLiteral("This level cannot be %1: %2.").arg(how, QString::fromStdString(problem)));
        return;
    }
    Grid = board->cells;
    formToolbar->SetTitleBytes(level.title);
    SetDefaultColors();
    pB->update();
    // Told after the level is in place: the lost aim is a notice, not a reason to refuse.
    if (board->lostAims > 0)
        Dialogs().Inform(QStringLiteral("The player stood on an aim (\"+\"), which a level here cannot hold: the "
                                        "player was placed there and the aim is lost."));
}

void TformLevel::buttonPickClick()
{
    FileDialogRequest request;
    // The first pick of a run starts in the data directory; later ones pass the last chosen name
    // and no directory.
    request.directory = PickDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = PickDialogFileName;
    request.filter = QStringLiteral("Collections of levels|*.txt|All files|*");
    const std::optional<QString> chosen = Dialogs().OpenFileName(request);
    if (!chosen)
        return;
    // Remembered before the file is read, so the next dialog starts from it even if it holds no
    // level.
    PickDialogFileName = *chosen;
    const std::string text = ReadFileBytes(ToLocalPath(*chosen), PlainLevelLimit);
    // Only the titles are kept for the list, and no more than PickListLimit
    // of them: a file of millions of tiny maps stays quick and small. The
    // level chosen is read again from the text.
    QStringList titles;
    bool more = false;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        // Returning false ends the walk. The flag is set only when a level beyond the limit turns
        // up, so a collection of exactly PickListLimit levels is not said to hold more.
        if (std::size_t(titles.size()) == PickListLimit) {
            more = true;
            return false;
        }
        titles << QStringLiteral("%1: %2").arg(titles.size() + 1).arg(TitleForDisplay(QuotedForDisplay(level.title)));
        return true;
    });
    if (titles.isEmpty()) {
        Dialogs().Inform(QStringLiteral("This file holds no level in the plain-text notation."));
        return;
    }
    const QString heading = more ? QStringLiteral("The first %1 levels in %2 (it holds more):").arg(titles.size()).arg(*chosen)
                                 : QStringLiteral("%1 levels in %2:").arg(titles.size()).arg(*chosen);
    const std::optional<int> picked = Dialogs().ChooseItem(QStringLiteral("Pick a level"), heading, titles);
    titles.clear();
    if (!picked || *picked < 0 || std::size_t(*picked) >= PickListLimit)
        return;
    std::optional<PlainLevel> chosenLevel;
    int index = 0;
    // This walk goes over the same text in the same order as the one that built the list, so
    // positions agree. Both count from 0, though the titles shown count from 1: a pick of 2 passes
    // over two levels and takes the one listed as 3.
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        if (index++ < *picked)
            return true;
        chosenLevel = std::move(level);
        return false;
    });
    if (chosenLevel)
        PlaceTextLevel(*chosenLevel, QStringLiteral("picked"));
}
