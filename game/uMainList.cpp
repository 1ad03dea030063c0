// The game window's level list: filled from the program's directory, a
// level started from it, its rows' records and marks, the next level.
#include "game/uMain.h"

#include "game/LevelListBox.h"
#include "game/TitleCollation.h"
#include "platform/FileText.h"
#include "rules/LevelScan.h"

using namespace tamblox;

void TformMain::FillLevelList()
{
    listBoxLevels->clear();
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
    if (row < 0 || !listBoxLevels->item(row)->isSelected())
        return;
    const std::string path = RowPath(row);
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
    if (row < 0 || row + 1 >= listBoxLevels->count())
        return;
    listBoxLevels->setCurrentRow(row + 1);
    listBoxLevels->item(row + 1)->setSelected(true);
    StartSelectedLevel();
}

void TformMain::actionRefreshExecute()
{
    if (Mode != Menu)
        return;
    const std::string chosen = RowPath(listBoxLevels->currentRow());
    FillLevelList();
    ShowRecords();
    for (int i = 0; i < listBoxLevels->count(); ++i)
        if (RowPath(i) == chosen)
            listBoxLevels->setCurrentRow(i);
}

void TformMain::ShowRecords()
{
    const std::map<std::string, LevelRecord> records = Records.ReadAll();
    for (int row = 0; row < listBoxLevels->count(); ++row) {
        const LevelRecord* record = nullptr;
        if (!records.empty())
            if (const std::optional<std::string> key = levelKeys_.Of(RowPath(row)))
                if (const auto at = records.find(*key); at != records.end())
                    record = &at->second;
        const QString text = record ? QString::fromStdString(RecordText(*record)) : QString();
        QListWidgetItem* item = listBoxLevels->item(row);
        item->setToolTip(text);
        item->setData(Qt::AccessibleDescriptionRole, text);
        // The marks, when the player asked for them: solved, or solved in
        // the fewest moves.
        int mark = LevelRowDelegate::NoMark;
        if (Settings.marks && record)
            mark = IsOptimal(*record) ? LevelRowDelegate::SolvedOptimally
                                                                           : LevelRowDelegate::Solved;
        item->setData(LevelRowDelegate::MarkRole, mark);
    }
}
