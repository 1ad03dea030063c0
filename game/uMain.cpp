// The game's one window: start-up, the screen modes, the keys that move
// between them and closing. Its other ideas are in files of their own:
// uMainLayout (the controls), uMainPlay (loading, moves, steps back,
// walking), uMainBoard (painting), uMainList (the level list), uMainLogs
// (play logs), uMainHint, uMainRecords and uMainComfort (help and zoom).
#include "game/uMain.h"

#include "game/LevelListBox.h"
#include "game/TitleCollation.h"
#include "game/WinPntBx2.h"
#include "levelfile/Paths.h"
#include "levelfile/PictureFiles.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramDir.h"
#include "platform/Wait.h"
#include "platform/Windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

using namespace tamblox;

TformMain::TformMain(std::vector<std::string> arguments, std::string appDir)
    : arguments_(std::move(arguments))
{
    // The controls come first, because FormCreate sets shortcuts on the actions.
    CreateControls();
    FormCreate();
    // Must follow FormCreate, which sets AppDir to the default data directory and would overwrite
    // a given one.
    if (!appDir.empty())
        AppDir = WithTrailingSlash(appDir);
}

TformMain::~TformMain()
{
    // Both are stopped while the window's members still exist. The help window may be absent, and
    // deleting null does nothing.
    StopHint();
    StopRecords();
    delete helpWindow.data();
}

void TformMain::FormCreate()
{
    actionEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)});
    actionEscape->setShortcut(QKeySequence(Qt::Key_Escape));
    AppDir = DataDirectory();
    BackBuffer = QImage(BoardPixels, BoardPixels, QImage::Format_RGB32);
    BackBuffer.fill(Qt::white);
    Pictures[picBackground] = Picture(40, 40);
    // The background fills its whole square; the pictures after it are drawn with transparency.
    for (int i = picBackground + 1; i < SkinPictureCount; ++i)
        Pictures[i].transparent = true;
    MoveLog.clear();
    Replaying = false;
    titleCollation_ = MakeTitleCollation();
    Settings = ReadPlayerSettings(UserRecordsDirectory());
    // Keeps the zoom as read at the start, apart from Settings.zoom, which may change later.
    startedZoom_ = Settings.zoom;
}

void TformMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again. Without this check a later one
    // would run FormShow again and replace the level in play.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    CentreWhenShown(this);
    RunHandler([&] { FormShow(); });
}

void TformMain::FormShow()
{
    // Only the first argument counts, and only if it is an existing file with the level extension;
    // otherwise the menu opens.
    if (!arguments_.empty()) {
        const std::string& argument = arguments_.front();
        if (IsExistingFile(argument) && ExtensionOf(argument) == LevelFileExtension) {
            ShowGame();
            LoadLevel(argument);
            // DoFormMenu loads this path again when the player restarts the level.
            LevelFile = argument;
            return;
        }
    }
    ShowMenu();
}

void TformMain::SetArrowShortcuts(bool on)
{
    // A shortcut takes its key before the focused widget sees it. With the arrow shortcuts off,
    // the arrow keys reach the level list and move its selection.
    arrowKeysBound_ = on;
    actionLeft->setShortcut(on ? QKeySequence(Qt::Key_Left) : QKeySequence());
    actionRight->setShortcut(on ? QKeySequence(Qt::Key_Right) : QKeySequence());
    actionTop->setShortcut(on ? QKeySequence(Qt::Key_Up) : QKeySequence());
    actionBottom->setShortcut(on ? QKeySequence(Qt::Key_Down) : QKeySequence());
    // Backspace changes hands with actionOwnLevels below. Bound to both at once it would be
    // ambiguous, and Qt would trigger neither action.
    actionUndo->setShortcuts(on ? QList<QKeySequence>{QKeySequence(Qt::Key_Backspace), QKeySequence::Undo}
                                : QList<QKeySequence>{});
    actionRedo->setShortcuts(on ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}
                                : QList<QKeySequence>{});
    actionHint->setShortcut(on ? QKeySequence(Qt::Key_H) : QKeySequence());
    // Backspace is the undo key on the board, the way back from a
    // collection elsewhere.
    actionOwnLevels->setShortcut(on ? QKeySequence() : QKeySequence(Qt::Key_Backspace));
    // Every change of the screen mode ends a walk.
    StopWalk();
}

void TformMain::ShowBoardScreen(bool arrowKeys)
{
    panelGame->show();
    panelWin->hide();
    panelMain->hide();
    SetArrowShortcuts(arrowKeys);
    // A replay runs in the mode Game too; Replaying is what tells the two apart, as in
    // actionEnterExecute and DoFormMenu.
    Mode = Game;
}

void TformMain::ShowGame() { ShowBoardScreen(true); }

// The board without arrow keys: a play log moves the player.
void TformMain::ShowReplay() { ShowBoardScreen(false); }

void TformMain::ShowMenu()
{
    // Work belonging to the level just left, the hint, the optimum and the clock, is stopped
    // before the counters go back to 0 and the list is filled.
    StopHint();
    StopOptimum();
    tT->stop();
    Seconds = 0;
    Steps = 0;
    FillLevelList();
    ShowRecords();
    panelGame->hide();
    panelWin->hide();
    panelMain->show();
    SetArrowShortcuts(false);
    listBoxLevels->setFocus();
    // The list may have become shorter since LevelIndex was set. With 10 rows, index 9 is the last
    // one selected; 10 leaves the selection alone.
    if (listBoxLevels->count() > 0 && LevelIndex < listBoxLevels->count())
        listBoxLevels->setCurrentRow(LevelIndex);
    Mode = Menu;
}

void TformMain::actionEnterExecute()
{
    switch (Mode) {
    case Finished:
        ShowMenu();
        break;
    case Menu:
        StartSelectedLevel();
        break;
    default:
        // On the board the key only holds a replay or lets it go on; in ordinary play it does
        // nothing.
        if (Replaying)
            ReplayHeld = !ReplayHeld;
        break;
    }
}

void TformMain::actionEscapeExecute()
{
    switch (Mode) {
    case Game:
        // On the board the player is asked first, while the end of a level goes straight to the
        // menu. In the menu, close() leads to closeEvent, which asks too.
        DoFormMenu();
        break;
    case Finished:
        ShowMenu();
        break;
    case Menu:
        close();
        break;
    default:
        break;
    }
}

void TformMain::StopReplay()
{
    Replaying = false;
    // The count goes up at each stop, so a stop can still be told when Replaying has been set
    // again meanwhile.
    ++ReplayStops;
}

void TformMain::DoFormMenu()
{
    if (Mode == Game) {
        const ConfirmAnswer answer = Dialogs().Confirm(
            QStringLiteral("Exit this level and return to menu or retry this level?"), ConfirmButtons::YesNoRetry);
        // Yes leads to the menu and Retry to a second question; any other answer leaves the game
        // as it is.
        if (answer == ConfirmAnswer::Yes) {
            if (Replaying) {
                StopReplay();
                // Pending events run here with Replaying already false, before ShowMenu changes
                // the screen and resets the counters.
                ProcessMessages();
            }
            ShowMenu();
        } else if (answer == ConfirmAnswer::Retry) {
            if (Replaying) {
                StopReplay();
                ProcessMessages();
            }
            if (Dialogs().Confirm(QStringLiteral("Restart this level?"), ConfirmButtons::YesNo) == ConfirmAnswer::Yes) {
                // Comes before loading and binds the arrow keys again, which are off after a
                // replay.
                ShowGame();
                LoadLevel(LevelFile);
            }
        }
    } else if (Mode == Finished) {
        ShowMenu();
    }
}

void TformMain::DoFormHelp()
{
    const QStringList lines = {
        QStringLiteral("Quorvane - Tamblox"), QString(), QString(), QString(),
        QStringLiteral("Controls:"), QStringLiteral("Use the arrow keys to navigate."), QString(), QString(), QString(),
        QStringLiteral("Game and artwork by the Quorvane team."),
        QStringLiteral("Made with Qt."),
        QString(),
        QStringLiteral("Backspace or Ctrl+Z takes a step back, Ctrl+Y or Ctrl+Shift+Z makes it again."),
        QStringLiteral("A click on the board walks there; a click on a box next to the player pushes it."),
        QStringLiteral("H makes the first move of a shortest solution from where you stand, or says how many "
                       "steps to take back when the level cannot be won any more."),
        QStringLiteral("F5 reads the level list again, with a level saved meanwhile."),
        QStringLiteral("C opens a pack or a collection of levels; Backspace goes back to the game's own levels."),
        QStringLiteral("F1 shows the help: every key, the one-way tiles, the hint and the records."),
    };
    // The empty strings in the list become blank lines in the message.
    Dialogs().Inform(lines.join(QStringLiteral("\r\n")));
}

bool TformMain::FormCloseQuery()
{
    // Only a clear Yes closes; a dialog ended in another way keeps the window open.
    if (Dialogs().Confirm(QStringLiteral("Exit Quorvane - Tamblox?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return false;
    // Called without asking whether a replay runs: Replaying is then false already, and only the
    // count goes up. Pending events are handled before the window may close.
    StopReplay();
    ProcessMessages();
    return true;
}

void TformMain::closeEvent(QCloseEvent* event)
{
    // Starts as false, so that when FormCloseQuery fails before it answers, the window does not
    // close.
    bool mayClose = false;
    RunHandler([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// ---- Level loading, counters and clock -----------------------------------

// ---- Moves ----------------------------------------------------------------

// ---- Board display --------------------------------------------------------

// ---- Level list -------------------------------------------------------------

// ---- Play logs ----------------------------------------------------------------

// ---- Hint -----------------------------------------------------------------------

// ---- Records --------------------------------------------------------------------

// ---- Help, marks, zoom, the next level -----------------------------------------
