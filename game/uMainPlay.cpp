// The game window's play: a level loaded, its counters and clock, moves
// and pushes by the rules, steps taken back and made again, and walking by
// a click on the board.
#include "game/uMain.h"

#include "game/WinPntBx2.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "platform/BoardPainting.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"
#include "platform/Wait.h"
#include "rules/Clock.h"
#include "rules/Walking.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

using namespace tamblox;

void TformMain::LoadLevel(const std::string& path)
{
    StopWalk();
    StopHint();
    StopOptimum();
    winToRecord_.reset();
    HintsTaken = 0;
    if (!IsExistingFile(path)) {
        Dialogs().Inform(QStringLiteral("Level-File does not exist!"));
        return;
    }
    const TextLines lines = ReadTextLines(path, LevelFileLimit, LevelFileLines);
    LoadSkins(path);
    LevelTitle = tamblox::LevelTitle(lines);
    ColorBackground = LevelColor(lines, 0);
    ColorLineA = LevelColor(lines, 1);
    ColorLineB = LevelColor(lines, 2);
    labelLevel->setText(TitleForDisplay(LevelTitle));
    labelTime->setText(QStringLiteral("Time: 00:00:00"));
    labelSteps->setText(QStringLiteral("Steps: 0"));
    Seconds = 0;
    Play.Clear();
    // The rows read once: the level as its file holds it, and as the game
    // starts it.
    levelCells_ = ReadBoardRows(lines);
    const GameBoard level = GameBoardOf(levelCells_);
    levelHasPlayer_ = level.hasPlayer;
    levelKey_ = LevelKey(levelCells_, ColorBackground, ColorLineA, ColorLineB);
    Play.Start(level);
    pB->update();
    // A restart during play keeps the running clock's period.
    if (!tT->isActive())
        tT->start();
}

void TformMain::SetSteps(int steps)
{
    Steps = steps;
    labelSteps->setText(QStringLiteral("Steps: ") + QString::number(steps));
}

void TformMain::tTTimer()
{
    ++Seconds;
    labelTime->setText(QStringLiteral("Time: ") + QString::fromStdString(FormatTime(Seconds)));
}

QString TformMain::ResultText(const std::vector<QString>& lines)
{
    QStringList list(lines.begin(), lines.end());
    // The label breaks lines at "\n"; the result lines are joined with it.
    return list.join(QLatin1Char('\n'));
}

void TformMain::FinishLevel()
{
    tT->stop();
    // The player's own win is recorded once its last move is logged.
    if (!Replaying)
        winToRecord_ = std::make_pair(Steps + 1, Seconds);
    const QString steps = QString::number(Steps + 1);
    const QString title = TitleForDisplay(LevelTitle);
    if (Replaying) {
        StopReplay();
        ProcessMessages();
        labelMessage->setText(ResultText({QStringLiteral("Finished!"), QString(), QStringLiteral("You played a Log:"),
                                          title, QString(), QStringLiteral("Steps:"), steps}));
    } else {
        labelMessage->setText(ResultText({QStringLiteral("Congratulations!"), QString(),
                                          QStringLiteral("You completed the Level:"), title, QString(),
                                          QStringLiteral("Steps:"), steps, QString(), QStringLiteral("Time:"),
                                          QString::fromStdString(FormatTime(Seconds))}));
    }
    Seconds = 0;
    Steps = 0;
    panelGame->hide();
    panelWin->show();
    panelMain->hide();
    SetArrowShortcuts(false);
    Mode = Finished;
}

void TformMain::MoveInDirection(Direction d)
{
    if (Mode != Game)
        return;
    // Decided when the move begins: the move that ends a replay is not logged either.
    const bool byReplay = Replaying;
    // The move by the rules of play, the same that every proof and the
    // level checker use; its effects reach the window in the order below.
    const PlaySession::Move move = Play.Try(d);
    if (move.result.refused)
        return; // no repaint either
    // PushBox may finish the level before the step below is counted.
    if (move.result.pushed && !PushBox(move)) {
        pB->update();
        return;
    }
    SetSteps(Steps + 1);
    if (!byReplay)
        MoveLog.emplace_back(MoveWord(d));
    if (winToRecord_)
        RecordWin();
    Play.TakePlayer(move);
    pB->update();
    // A step of the player's own can be taken back; a new one ends what
    // could be made again.
    if (!byReplay && Mode == Game)
        History.Record(move.before, redoing_);
}

void TformMain::actionUndoExecute()
{
    if (Mode != Game || Replaying)
        return;
    if (!Play.TakeBack())
        return;
    SetSteps(Steps); // the count the step started from
    pB->update();
}

void TformMain::actionRedoExecute()
{
    if (Mode != Game || Replaying)
        return;
    const std::optional<Direction> d = History.MakeAgain();
    if (!d)
        return;
    // The same move action as the arrow key: counted, logged, and undoable.
    redoing_ = true;
    MoveInDirection(*d);
    redoing_ = false;
}

void TformMain::pBMouseDown(TWinPaintBox*, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || Mode != Game || Replaying || !arrowKeysBound_)
        return;
    if (x < 0 || x >= BoardPixels || y < 0 || y >= BoardPixels)
        return;
    StopWalk();
    const int column = x / CellPixels, row = y / CellPixels;
    // A box next to the player: pushed one cell, as the arrow key would.
    const CellCode cell = Board[CellIndex(column, row)];
    const bool box = HoldsBox(cell);
    if (box) {
        if (const std::optional<Direction> d = NeighbourDirection(PlayerX, PlayerY, column, row))
            MoveInDirection(*d);
        return;
    }
    const std::optional<std::vector<Direction>> path = WalkPath(Board, PlayerX, PlayerY, column, row);
    if (!path || path->empty())
        return;
    // The first step at once, the others at a pace the eye can follow.
    walk_.assign(path->rbegin(), path->rend());
    QCoreApplication::instance()->installEventFilter(this);
    WalkStep();
    if (Walking())
        walkTimer_->start(WalkPause);
}

void TformMain::WalkStep()
{
    if (walk_.empty() || Mode != Game || Replaying) {
        StopWalk();
        return;
    }
    const Direction d = walk_.back();
    walk_.pop_back();
    MoveInDirection(d);
    if (walk_.empty())
        StopWalk();
}

void TformMain::StopWalk()
{
    walk_.clear();
    if (walkTimer_)
        walkTimer_->stop();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TformMain::eventFilter(QObject* watched, QEvent* event)
{
    // Any key ends a walk in progress (and then does what it does).
    if (Walking() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        StopWalk();
    return QWidget::eventFilter(watched, event);
}

bool TformMain::PushBox(const PlaySession::Move& move)
{
    Play.TakeBox(move);
    if (move.result.finished)
        FinishLevel();
    return move.result.stepped;
}
