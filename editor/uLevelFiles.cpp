// The level window's commands on the level as a whole and on its files:
// clear, fill, round with walls, save, load and import.
#include "editor/uLevel.h"

#include "editor/uToolbar.h"
#include "levelfile/ImportLevel.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"

using namespace tamblox;

namespace {

// These three constants are built from top to bottom, each from the one before, so their order
// must stay.
const QString LevelExtension = QString::fromStdString(LevelFileExtension.substr(1)); // without the dot
const QString SaveFilter = QStringLiteral("Quorvane - Level|*.") + LevelExtension;
// Two entries: loading asks for number 1, level files, and importing for number 2, all files.
const QString LevelFilters = SaveFilter + QStringLiteral("|All files|*.*");

} // namespace

// Shared by saving and test play. A title not edited since it was set goes out as its original
// bytes, not encoded again from the field.
TextLines TformLevel::LevelLines() const
{
    return BuildLevelLines(formToolbar->TitleBytes(), formToolbar->Color(0), formToolbar->Color(1),
                           formToolbar->Color(2), Grid);
}

void TformLevel::SetDefaultColors()
{
    // The colours first, then the switches, each in the file's order.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, DefaultLevelColors[i]);
    // Switching a box on leaves its swatch alone; only switching off sets clNone. So the colours
    // set above survive.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, true);
}

void TformLevel::buttonClearClick()
{
    if (Dialogs().Confirm(QStringLiteral("Clear the Level?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return;
    ClearGrid();
    SetDefaultColors();
    formToolbar->SetTitleBytes("Title");
    // The cleared level becomes the state edits are measured against, so closing right after asks
    // nothing.
    keptState_ = CurrentState();
    pB->update();
}

void TformLevel::buttonFillClick()
{
    if (Dialogs().Confirm(QStringLiteral("Overwrite Level and fill with Walls?"), ConfirmButtons::YesNo)
        != ConfirmAnswer::Yes)
        return;
    // Title and colours stay, and keptState_ is not moved: a grid changed here counts as an
    // unsaved edit.
    Grid.fill(ceWall);
    pB->update();
}

void TformLevel::buttonRoundClick()
{
    if (Dialogs().Confirm(QStringLiteral("Overwrite Level and round with Walls?"), ConfirmButtons::YesNo)
        != ConfirmAnswer::Yes)
        return;
    RoundWithWalls(Grid);
    pB->update();
}

void TformLevel::buttonSaveClick() { SaveLevel(); }

// Gives true only once the file is written. Cancelling the dialog or declining to replace gives
// false, and MayEndWithEdits then keeps the editor open.
bool TformLevel::SaveLevel()
{
    const TextLines lines = LevelLines();
    FileDialogRequest request;
    request.directory = SaveDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = SaveDialogFileName;
    request.filter = SaveFilter;
    request.defaultSuffix = LevelExtension;
    const std::optional<QString> chosen = Dialogs().SaveFileName(request);
    if (!chosen)
        return false;
    // Remembered before the replace question, so a refusal still leaves this name for the next
    // dialog. It is the name as chosen; LevelPath gets the one with the extension.
    SaveDialogFileName = *chosen;
    const std::string chosenPath = ToLocalPath(*chosen);
    const std::string path = WithExtension(chosenPath, LevelFileExtension);
    // The file written (the forced extension may name another than the
    // one chosen) is not replaced without asking.
    if (!MayReplace(path))
        return false;
    WriteTextLines(path, lines);
    // Path and kept state change only after the write, so an exception from it leaves both as they
    // were.
    LevelPath = path;
    keptState_ = CurrentState();
    return true;
}

std::optional<QString> TformLevel::ChooseLevelFile(int filterEntry)
{
    FileDialogRequest request;
    request.directory = OpenDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = OpenDialogFileName;
    request.filter = LevelFilters;
    request.filterIndex = filterEntry;
    request.defaultSuffix = LevelExtension;
    std::optional<QString> chosen = Dialogs().OpenFileName(request);
    // A cancelled dialog keeps the earlier name.
    if (chosen)
        OpenDialogFileName = *chosen;
    return chosen;
}

std::optional<TextLines> TformLevel::StartFromChosenFile(int filterEntry, std::size_t limit, std::size_t maxLines)
{
    const std::optional<QString> chosen = ChooseLevelFile(filterEntry);
    if (!chosen)
        return std::nullopt;
    // Read before anything is cleared: if reading throws, the level on screen is untouched.
    TextLines lines = ReadTextLines(ToLocalPath(*chosen), limit, maxLines);
    ClearGrid();
    // Line 0 is the title in a level file and in an imported one alike.
    formToolbar->SetTitleBytes(tamblox::LevelTitle(lines));
    return lines;
}

void TformLevel::buttonLoadClick()
{
    const std::optional<TextLines> lines = StartFromChosenFile(1, LevelFileLimit, LevelFileLines);
    if (!lines)
        return;
    // Each colour is set as soon as its line is read.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, tamblox::LevelColor(*lines, i));
    // The file's colours decide the switches, so they must be set first: with clNone as the second
    // colour only, the boxes become on, off, on.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, formToolbar->Color(i) != clNone);
    Grid = ReadBoardRows(*lines);
    LevelPath = ToLocalPath(OpenDialogFileName);
    keptState_ = CurrentState();
    pB->update();
}

void TformLevel::buttonImportClick()
{
    const std::optional<TextLines> lines = StartFromChosenFile(2, PlainLevelLimit, PlainLevelLines);
    if (!lines)
        return;
    // Only title and board are taken from an imported file. LevelPath and keptState_ stay too, so
    // the import counts as an edit when it differs from the kept state.
    SetDefaultColors();
    Grid = ReadPlainBoard(*lines);
    pB->update();
}
