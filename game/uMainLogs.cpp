// The game window's play logs: saved after a win, and replayed.
#include "game/uMain.h"

#include "game/WinPntBx2.h"
#include "levelfile/Paths.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"
#include "platform/Wait.h"
#include "rules/PlayLogLines.h"
#include "solver/Solver.h"

#include <algorithm>
#include <memory>
#include <thread>

using namespace tamblox;

namespace {

// How often a held replay looks whether it goes on, and the fastest and
// slowest pace "+" and "-" give, in milliseconds.
constexpr int HeldReplayLook = 15;
constexpr int FastestReplayPace = 25;
constexpr int SlowestReplayPace = 2400;

} // namespace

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
    ReplayMoves(log.moves);
}

void TformMain::ReplayMoves(const std::vector<std::optional<Direction>>& moves)
{
    Replaying = true;
    ReplayHeld = false;
    ReplayStepsAsked = 0;
    ReplayPace = ReplayPause;
    const int stopsAtStart = ReplayStops;
    const auto stopped = [&] { return !Replaying || ReplayStops != stopsAtStart; };
    for (const std::optional<Direction>& move : moves) {
        // Held: a line at a time, as "." asks.
        while (ReplayHeld && ReplayStepsAsked == 0 && !stopped())
            WaitPumping(HeldReplayLook);
        if (stopped())
            break;
        if (ReplayStepsAsked > 0)
            --ReplayStepsAsked;
        if (move)
            MoveInDirection(*move);
        pB->update();
        if (!ReplayHeld)
            WaitPumping(ReplayPace);
    }
}

void TformMain::actionWatchSolutionExecute()
{
    if (Mode != Finished || LevelFile.empty())
        return;
    // The checker's search beside the window, its progress in a box that
    // can cancel it.
    const BoardCells cells = levelCells_;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<SolveResult>();
    std::thread search([cells, cancel, done, result, limits = HintLimits] {
        *result = SolveLevel(cells, limits, cancel.get());
        done->store(true);
    });
    Dialogs().WaitWithProgress(
        QStringLiteral("Quorvane - Tamblox"),
        [&](QString& text) {
            text = QStringLiteral("Looking for the best solution of the level\u2026");
            return done->load();
        },
        [&] { cancel->store(true); });
    search.join();
    if (result->verdict == Verdict::Cancelled || Mode != Finished)
        return;
    if (result->verdict != Verdict::Solved) {
        Dialogs().Inform(QString::fromStdString(VerdictText(*result)));
        return;
    }
    // On the board as a play log is replayed, with its keys; the level as
    // its file holds it now must be the level solved.
    ShowReplay();
    LoadLevel(LevelFile);
    if (levelCells_ != cells) {
        ShowMenu();
        Dialogs().Inform(QStringLiteral("The level file has changed since it was played."));
        return;
    }
    std::vector<std::optional<Direction>> moves(result->moves.begin(), result->moves.end());
    ReplayMoves(moves);
}

void TformMain::ReplayStepExecute()
{
    if (Mode == Game && Replaying && ReplayHeld)
        ++ReplayStepsAsked;
}

void TformMain::ReplayFasterExecute()
{
    if (Mode == Game && Replaying)
        ReplayPace = ReplayPace > FastestReplayPace ? std::max(FastestReplayPace, ReplayPace / 2) : ReplayPace;
}

void TformMain::ReplaySlowerExecute()
{
    if (Mode == Game && Replaying)
        ReplayPace = std::min(SlowestReplayPace, std::max(1, ReplayPace) * 2);
}
