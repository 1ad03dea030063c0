// The game window's level list: filled from the program's directory or a
// collection, a level started from it, its rows' records and marks, the
// next level.
#include "game/uMain.h"

#include "game/LevelListBox.h"
#include "game/TitleCollation.h"
#include "levelfile/Paths.h"
#include "levelfile/Words.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"
#include "rules/LevelScan.h"

#include <QDir>
#include <QLabel>

using namespace tamblox;

namespace {

// A collection's row: its index in the collection.
constexpr int CollectionLevelRole = Qt::UserRole + 9;

// Whether a row can be started: every row of the program's own list, a
// collection's only where its level fits this board.
bool RowPlayable(const QListWidgetItem* item) { return item->flags() & Qt::ItemIsEnabled; }

} // namespace

void TformMain::FillLevelList()
{
    listBoxLevels->clear();
    // The list below the collection's label, or the whole panel.
    labelCollection->setVisible(ShownCollection.has_value());
    listBoxLevels->setGeometry(ShownCollection ? QRect(3, 27, 400, 395) : QRect(3, 3, 400, 419));
    if (ShownCollection) {
        const Collection& collection = *ShownCollection;
        listBoxLevels->setUpdatesEnabled(false);
        for (std::size_t i = 0; i < collection.levels.size(); ++i) {
            const CollectionLevel& level = collection.levels[i];
            QString text = QStringLiteral("%1  %2").arg(i + 1).arg(TitleForDisplay(level.title));
            auto* item = new QListWidgetItem;
            item->setData(Qt::UserRole, QByteArray::fromStdString(CollectionLevelPath(collection, i, AppDir)));
            item->setData(CollectionLevelRole, int(i));
            if (!level.Playable()) {
                // Listed, greyed, with the reason: never dropped.
                const QString reason = QStringLiteral("Cannot be played here: %1").arg(TitleForDisplay(level.problem));
                text += QStringLiteral(" \u2014 ") + TitleForDisplay(level.problem);
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                item->setToolTip(reason);
                item->setData(Qt::AccessibleDescriptionRole, reason);
            }
            item->setText(text);
            listBoxLevels->addItem(item);
        }
        listBoxLevels->setUpdatesEnabled(true);
        return;
    }
    LevelRows rows;
    ScanLevelFiles(AppDir, rows);
    SortLevelRows(rows, titleCollation_);
    for (auto& [title, entry] : rows) {
        auto* item = new QListWidgetItem(TitleForDisplay(title));
        item->setData(Qt::UserRole, QByteArray::fromStdString(entry.Path));
        listBoxLevels->addItem(item);
    }
}

std::string TformMain::RowPath(int row) const
{
    const QListWidgetItem* item = listBoxLevels->item(row);
    return item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}

void TformMain::listBoxLevelsDblClick() { StartSelectedLevel(); }

void TformMain::StartSelectedLevel()
{
    const int row = listBoxLevels->currentRow();
    if (row < 0 || !listBoxLevels->item(row)->isSelected() || !RowPlayable(listBoxLevels->item(row)))
        return;
    std::string path = RowPath(row);
    // A collection's level is laid as a level file of its folder in packs/
    // first (where it is not there already).
    if (ShownCollection)
        path = LayCollectionLevel(*ShownCollection, std::size_t(listBoxLevels->item(row)->data(CollectionLevelRole).toInt()),
                                  AppDir);
    ShowGame();
    LevelIndex = row;
    LoadLevel(path);
    LevelFile = path;
}

void TformMain::actionMarksExecute()
{
    Settings.marks = !Settings.marks;
    try {
        WritePlayerSettings(UserRecordsDirectory(), Settings);
    } catch (const std::exception&) {
        // kept for this run only
    }
    ShowRecords();
}

void TformMain::actionNextLevelExecute()
{
    if (Mode != Finished)
        return;
    // The level after this one in the list's order, started as a double
    // click on its row starts it.
    if (listBoxLevels->count() == 0)
        FillLevelList();
    int row = -1;
    for (int i = 0; i < listBoxLevels->count() && row < 0; ++i)
        if (RowPath(i) == LevelFile)
            row = i;
    // Rows that cannot be played are passed over.
    int next = row < 0 ? -1 : row + 1;
    while (next >= 0 && next < listBoxLevels->count() && !RowPlayable(listBoxLevels->item(next)))
        ++next;
    if (next < 0 || next >= listBoxLevels->count())
        return;
    listBoxLevels->setCurrentRow(next);
    listBoxLevels->item(next)->setSelected(true);
    StartSelectedLevel();
}

void TformMain::actionRefreshExecute()
{
    if (Mode != Menu)
        return;
    const std::string chosen = RowPath(listBoxLevels->currentRow());
    if (ShownCollection)
        TakeCollection(ReadCollection(ShownCollection->source, AppDir));
    FillLevelList();
    ShowRecords();
    for (int i = 0; i < listBoxLevels->count(); ++i)
        if (RowPath(i) == chosen)
            listBoxLevels->setCurrentRow(i);
}

void TformMain::ShowRecords()
{
    const std::map<std::string, LevelRecord> records = Records.ReadAll();
    std::size_t solved = 0;
    for (int row = 0; row < listBoxLevels->count(); ++row) {
        const LevelRecord* record = nullptr;
        QListWidgetItem* item = listBoxLevels->item(row);
        if (!RowPlayable(item))
            continue; // its reason stays its tooltip
        if (!records.empty()) {
            // A collection's level has its key already; a file's is read from it.
            const std::optional<std::string> key =
                ShownCollection ? std::optional<std::string>(shownKeys_[std::size_t(item->data(CollectionLevelRole).toInt())])
                                : levelKeys_.Of(RowPath(row));
            if (key)
                if (const auto at = records.find(*key); at != records.end())
                    record = &at->second;
        }
        solved += record != nullptr;
        const QString text = record ? QString::fromStdString(RecordText(*record)) : QString();
        item->setToolTip(text);
        item->setData(Qt::AccessibleDescriptionRole, text);
        // The marks, when the player asked for them: solved, or solved in
        // the fewest moves.
        int mark = LevelRowDelegate::NoMark;
        if (Settings.marks && record)
            mark = IsOptimal(*record) ? LevelRowDelegate::SolvedOptimally : LevelRowDelegate::Solved;
        item->setData(LevelRowDelegate::MarkRole, mark);
    }
    if (ShownCollection) {
        const Collection& collection = *ShownCollection;
        const std::size_t unplayable = collection.levels.size() - collection.Playable();
        QString text = QStringLiteral("%1: %2 levels, %3 solved")
                           .arg(TitleForDisplay(collection.name), QString::fromStdString(GroupedDigits(collection.levels.size())),
                                QString::fromStdString(GroupedDigits(solved)));
        if (unplayable > 0)
            text += QStringLiteral(", %1 not for this board").arg(QString::fromStdString(GroupedDigits(unplayable)));
        if (collection.cut)
            text += QStringLiteral(" (the first %1 only)").arg(QString::fromStdString(GroupedDigits(CollectionLevelLimit)));
        labelCollection->setText(text);
        labelCollection->setToolTip(text);
    }
}

void TformMain::actionCollectionsExecute()
{
    if (Mode != Menu)
        return;
    // What the chooser offers, in its order: the collection opened last,
    // the packs, a collection file, a folder, the program's own list.
    struct Offer {
        enum { Source, File, Folder, Own } kind;
        std::string source;
    };
    std::vector<Offer> offers;
    QStringList items;
    const std::vector<PackEntry> packs = ListPacks(AppDir);
    if (!Settings.collection.empty()) {
        // A pack by its name, a file or folder by its name and where it lies.
        const std::string& last = Settings.collection;
        QString name = TitleForDisplay(NameWithoutExtension(last)) + QStringLiteral(" \u2014 ") + TitleForDisplay(last);
        for (const PackEntry& pack : packs)
            if (pack.source == last)
                name = TitleForDisplay(pack.name);
        items << QStringLiteral("Opened last: %1").arg(name);
        offers.push_back({Offer::Source, last});
    }
    for (const PackEntry& pack : packs) {
        items << QStringLiteral("%1 (%2 levels)").arg(TitleForDisplay(pack.name)).arg(pack.levels);
        offers.push_back({Offer::Source, pack.source});
    }
    items << QStringLiteral("A collection file in the plain-text notation\u2026");
    offers.push_back({Offer::File, {}});
    items << QStringLiteral("A folder of level files\u2026");
    offers.push_back({Offer::Folder, {}});
    if (ShownCollection) {
        items << QStringLiteral("The game's own levels");
        offers.push_back({Offer::Own, {}});
    }
    const std::optional<int> chosen =
        Dialogs().ChooseItem(QStringLiteral("Collections"), QStringLiteral("Open a collection of levels:"), items);
    if (!chosen || *chosen < 0 || std::size_t(*chosen) >= offers.size())
        return;
    const Offer& offer = offers[std::size_t(*chosen)];
    // The dialogs start where the collection opened last lies, else at home.
    QString start = QDir::homePath();
    if (!Settings.collection.empty() && Settings.collection[0] == '/')
        start = FromLocalPath(Settings.collection.substr(0, NameStart(Settings.collection)));
    switch (offer.kind) {
    case Offer::Source:
        OpenCollection(offer.source);
        break;
    case Offer::File: {
        FileDialogRequest request;
        request.directory = start;
        request.filter = QStringLiteral("Collections of levels|*.txt *.sok *.xsb|All files|*");
        if (const std::optional<QString> file = Dialogs().OpenFileName(request))
            OpenCollection(ToLocalPath(*file));
        break;
    }
    case Offer::Folder:
        if (const std::optional<QString> folder = Dialogs().ChooseFolder(start))
            OpenCollection(ToLocalPath(*folder));
        break;
    case Offer::Own:
        actionOwnLevelsExecute();
        break;
    }
}

void TformMain::OpenCollection(const std::string& source)
{
    Collection collection = ReadCollection(source, AppDir);
    if (collection.levels.empty()) {
        Dialogs().Inform(QStringLiteral("\"%1\" holds no level.").arg(TitleForDisplay(collection.name)));
        return;
    }
    TakeCollection(std::move(collection));
    // Offered first next time; kept for this run only when it cannot be written.
    Settings.collection = ShownCollection->source;
    try {
        WritePlayerSettings(UserRecordsDirectory(), Settings);
    } catch (const std::exception&) {
    }
    LevelIndex = 0;
    FillLevelList();
    ShowRecords();
    for (int row = 0; row < listBoxLevels->count(); ++row)
        if (RowPlayable(listBoxLevels->item(row))) {
            listBoxLevels->setCurrentRow(row);
            break;
        }
    listBoxLevels->setFocus();
}

void TformMain::actionOwnLevelsExecute()
{
    if (Mode != Menu || !ShownCollection)
        return;
    ShownCollection.reset();
    shownKeys_.clear();
    LevelIndex = 0;
    FillLevelList();
    ShowRecords();
    if (listBoxLevels->count() > 0)
        listBoxLevels->setCurrentRow(0);
}

void TformMain::TakeCollection(Collection collection)
{
    // The records' keys once, not at every return to the list.
    shownKeys_.assign(collection.levels.size(), std::string());
    for (std::size_t i = 0; i < collection.levels.size(); ++i)
        if (const CollectionLevel& level = collection.levels[i]; level.Playable())
            shownKeys_[i] = LevelKey(level.cells, level.colors[0], level.colors[1], level.colors[2]);
    ShownCollection = std::move(collection);
}
