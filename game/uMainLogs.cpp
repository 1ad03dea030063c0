// The game window's play logs: saved after a win, and replayed.
#include "game/uMain.h"

#include "game/WinPntBx2.h"
#include "levelfile/Paths.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"
#include "platform/Wait.h"
#include "rules/PlayLogLines.h"

using namespace tamblox;

void TformMain::DoFormSaveLog()
{
    if (Dialogs().Confirm(QStringLiteral("Save Log?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return;
    // The title names the file, as a name of the program's folder.
    const std::optional<std::string> path = AskPlayLogPath(
        FromLocalPath(AppDir), FromLocalPath(AppDir) + TitleForDisplay(TitleAsFileName(LevelTitle) + PlayLogFileExtension));
    if (path)
        WriteTextLines(*path, BuildPlayLogLines(LevelFile, MoveLog), LevelFile); // never over the level
}

void TformMain::DoFormLog()
{
    StopReplay();
    ProcessMessages();
    FileDialogRequest request;
    request.directory = FromLocalPath(AppDir);
    request.filter = PlayLogFilter;
    request.defaultSuffix = PlayLogExtension;
    const std::optional<QString> chosen = Dialogs().OpenFileName(request);
    if (!chosen)
        return;
    PlayLog(ToLocalPath(*chosen));
}

void TformMain::PlayLog(const std::string& fileName)
{
    const tamblox::PlayLog log = ReadPlayLog(ReadTextLines(fileName, PlayLogLimit));
    const std::string levelPath = AppDir + log.levelName;
    if (!log.namesALevelOfOurs || !IsExistingFile(levelPath)) {
        Dialogs().Inform(QStringLiteral("Level-File does not exist!"));
        return;
    }
    ShowReplay();
    LoadLevel(levelPath);
    LevelFile = levelPath;
    Replaying = true;
    const int stopsAtStart = ReplayStops;
    for (const std::optional<Direction>& move : log.moves) {
        if (!Replaying || ReplayStops != stopsAtStart)
            break;
        if (move)
            MoveInDirection(*move);
        pB->update();
        WaitPumping(ReplayPause);
    }
}
