// The game's one window: the level list, the board and the result screen,
// with the whole play state of an attempt and the replay of play logs.
#pragma once

#include "rules/Collections.h"
#include "rules/LevelScan.h"
#include "rules/Moves.h"
#include "rules/PlayHistory.h"
#include "rules/PlaySession.h"
#include "rules/PlayLogLines.h"
#include "rules/NaturalOrder.h"
#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
#include "levelfile/PictureFiles.h"
#include "levelfile/TextLines.h"
#include "platform/Picture.h"
#include "solver/Hint.h"
#include "records/LevelKey.h"
#include "game/HelpWindow.h"
#include "game/SerialWorker.h"
#include "records/PlayerSettings.h"
#include "records/RecordBook.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QPainter;
class QPushButton;
class QTimer;
class QToolButton;
class LevelListBox;
class TWinPaintBox;

namespace tamblox {

// Before the application is made: the player's zoom times the desktop's own
// scale (QT_SCALE_FACTOR as the program was first started with, kept in
// QUORVANE_TAMBLOX_BASE_SCALE for a start anew) as QT_SCALE_FACTOR, which
// is left unset where both are 1.
void UsePlayersZoom();

} // namespace tamblox

class TformMain : public QWidget {
    Q_OBJECT
public:
    // arguments: the command line without the program name. appDir: the
    // directory the data files are read from, ending in "/"; empty means the
    // program's own directory.
    explicit TformMain(std::vector<std::string> arguments = {}, std::string appDir = {});
    ~TformMain() override;

    enum ScreenMode : std::uint8_t { Game = 0, Menu = 1, Finished = 2 };

    // The pictures in the order a level load reads them.
    enum SkinPicture {
        picBackground,
        picPlayerRight,
        picPlayerLeft,
        picPlayerUp,
        picPlayerDown,
        picOneDirRight,
        picOneDirLeft,
        picOneDirUp,
        picOneDirDown,
        picWall,
        picBox,
        picAim,
        picGoal,
        SkinPictureCount
    };
    static constexpr std::array<const char*, SkinPictureCount> SkinFileNames = {
        tamblox::picture_files::Background, tamblox::picture_files::Player[0], tamblox::picture_files::Player[1],
        tamblox::picture_files::Player[2],  tamblox::picture_files::Player[3], tamblox::picture_files::OneWay[0],
        tamblox::picture_files::OneWay[1],  tamblox::picture_files::OneWay[2], tamblox::picture_files::OneWay[3],
        tamblox::picture_files::Wall,       tamblox::picture_files::Box,       tamblox::picture_files::Aim,
        tamblox::picture_files::Goal,
    };

    // Controls
    QWidget* panelTop = nullptr;
    QLabel* imageHeader = nullptr;
    QToolButton* buttonMenu = nullptr;
    QToolButton* buttonLog = nullptr;
    QToolButton* buttonHelp = nullptr;
    QWidget* panelWin = nullptr;
    QLabel* labelMessage = nullptr;
    QPushButton* buttonWinMenu = nullptr;
    QPushButton* buttonWinLog = nullptr;
    QWidget* panelMain = nullptr;
    QWidget* panelMainBorder = nullptr;
    LevelListBox* listBoxLevels = nullptr;
    QWidget* panelGame = nullptr;
    QWidget* panelGameBorder = nullptr;
    TWinPaintBox* pB = nullptr;
    QLabel* labelLevel = nullptr;
    QLabel* labelSteps = nullptr;
    QLabel* labelTime = nullptr;
    QTimer* tT = nullptr;
    QAction* actionLeft = nullptr;
    QAction* actionRight = nullptr;
    QAction* actionTop = nullptr;
    QAction* actionBottom = nullptr;
    QAction* actionEnter = nullptr;
    QAction* actionEscape = nullptr;

    // Play state: the attempt at the level is the play session, a plain
    // object of the rules (PlaySession); the fields the window has always
    // had by these names are that session's own, not copies of it.
    tamblox::PlaySession Play;
    tamblox::BoardCells& Board = Play.state.board;
    int& AimsLeft = Play.state.aimsLeft;
    int& PlayerX = Play.state.playerX;
    int& PlayerY = Play.state.playerY;
    tamblox::Direction& Facing = Play.state.facing;
    int& Steps = Play.steps;
    tamblox::TextLines& MoveLog = Play.moveLog;
    // The steps of the level that can be taken back and made again.
    tamblox::PlayHistory& History = Play.history;
    QImage BackBuffer;
    std::array<tamblox::Picture, SkinPictureCount> Pictures;
    int LevelIndex = 0;
    std::string AppDir;
    tamblox::ColorValue ColorBackground = 0;
    tamblox::ColorValue ColorLineA = 0;
    tamblox::ColorValue ColorLineB = 0;
    std::string LevelTitle;
    int Seconds = 0;
    ScreenMode Mode = Game;
    std::string LevelFile;
    bool Replaying = false;

    // Stops counted so far: a replay run ends once this differs from the
    // count at its start, even when a newer run has set Replaying again.
    int ReplayStops = 0;
    // Pause after each line of a replay, in milliseconds.
    int ReplayPause = tamblox::ReplayPauseMilliseconds;
    // The controls of a replay running: Space (or Enter) holds it and lets
    // it go on; "." makes one step while it is held; "+" and "-" halve and
    // double its pause (from ReplayPause at its start, 25 ms to 2.4 s).
    bool ReplayHeld = false;
    int ReplayStepsAsked = 0;
    int ReplayPace = tamblox::ReplayPauseMilliseconds;
    QAction* actionReplayStep = nullptr;
    QAction* actionReplayFaster = nullptr;
    QAction* actionReplaySlower = nullptr;
    void ReplayStepExecute();
    void ReplayFasterExecute();
    void ReplaySlowerExecute();

    // Start-up and screen modes
    void FormShow();
    void ShowGame();
    void ShowReplay();
    void ShowMenu();
    void actionEnterExecute();
    void actionEscapeExecute();
    void DoFormMenu();
    void DoFormHelp();
    bool FormCloseQuery();

    // Level loading, counters and clock
    void LoadLevel(const std::string& path);
    void SetSteps(int steps);
    void tTTimer();
    void FinishLevel();

    // Moves
    void actionRightExecute() { MoveInDirection(tamblox::dirRight); }
    void actionLeftExecute() { MoveInDirection(tamblox::dirLeft); }
    void actionTopExecute() { MoveInDirection(tamblox::dirUp); }
    void actionBottomExecute() { MoveInDirection(tamblox::dirDown); }
    void MoveInDirection(tamblox::Direction d);
    // The box part of a push that the rules have made: the board and the aims
    // left take the push's result, and a push that leaves no aim uncovered
    // finishes the level. Whether the box (and so the player) moved.
    bool PushBox(const tamblox::PlaySession::Move& move);

    // Board display
    void LoadSkins(const std::string& levelPath);
    void pBPaint(TWinPaintBox* sender);
    void ComposeFrame();
    void PaintBackgroundColor(QPainter& canvas);
    void PaintBackground(QPainter& canvas);
    void PaintCell(QPainter& canvas, int column, int row);
    void PaintPlayer(QPainter& canvas, int column, int row);

    // Level list
    void FillLevelList();
    void listBoxLevelsDblClick();
    void StartSelectedLevel();
    // Path of the level file of a list row (for a collection's level not
    // yet laid, where it will lie).
    std::string RowPath(int row) const;

    // Collections: C (or Ctrl+O) in the level list opens the chooser of the
    // packs, a collection file in the plain-text notation and a folder of
    // level files; the list then shows the collection's levels in its own
    // order (those that cannot be played here greyed, with the reason),
    // its name and how many of them are solved above the list. Backspace
    // goes back to the program's own list. The collection opened last is
    // offered first, also after a restart.
    QLabel* labelCollection = nullptr;
    QAction* actionCollections = nullptr;
    QAction* actionOwnLevels = nullptr;
    std::optional<tamblox::Collection> ShownCollection;
    void actionCollectionsExecute();
    void actionOwnLevelsExecute();
    // Reads what `source` names (tamblox::ReadCollection) and shows it in the
    // list; the general error report when it cannot be read, a box when it
    // holds no level.
    void OpenCollection(const std::string& source);

    // Play logs
    void DoFormSaveLog();
    void DoFormLog();
    void PlayLog(const std::string& fileName);
    // The replay loop of a play log's lines: a move, a repaint and the pause
    // each, held, stepped and paced by the replay keys.
    void ReplayMoves(const std::vector<std::optional<tamblox::Direction>>& moves);
    // W after a win: the checker's best solution of the level (fewest
    // moves), looked for beside the window while a box can cancel it, then
    // replayed on the board as a play log is, with the same keys.
    QAction* actionWatchSolution = nullptr;
    void actionWatchSolutionExecute();

    static QString ResultText(const std::vector<QString>& lines);

    // For the player's comfort: steps taken
    // back and made again, and walking by a click on the board. Bound only
    // where the arrow keys are, so never during a replay.
    QAction* actionUndo = nullptr; // Backspace, Ctrl+Z
    QAction* actionRedo = nullptr; // Ctrl+Y, Ctrl+Shift+Z
    void actionUndoExecute();
    void actionRedoExecute();
    // A left click on a cell: walk there, or push a box next to the player.
    void pBMouseDown(TWinPaintBox* sender, Qt::MouseButton button, int x, int y);
    void StopWalk();
    bool Walking() const { return !walk_.empty(); }
    int WalkPause = 60; // milliseconds between the steps of a walk

    // H: the checker looks at the position on the board, in a thread of its
    // own while the clock runs on. Where the level can still be won, the
    // player makes the first move of a solution optimal in moves (an
    // ordinary step); where not, a box says how many steps to take back to
    // a position that can, and offers to take them back.
    QAction* actionHint = nullptr;
    tamblox::SolverLimits HintLimits = tamblox::InteractiveLimits();
    void actionHintExecute();
    bool HintRunning() const { return hintThread_.joinable(); }

    // Records of the levels won, in the user's configuration directory
    // (records.txt, play logs in "Best plays"); a list row shows its level's
    // record in its tooltip and accessible description only.
    tamblox::RecordBook Records{tamblox::UserRecordsDirectory()};
    void ShowRecords();

    // The player's comforts beyond the play keys: F1 the help window, P the marks of the
    // levels solved in the list, Ctrl+1, Ctrl+2, Ctrl+3 the window's zoom
    // (in the level list: the window starts anew at the new size), N after
    // a win the next level of the list. The marks and the zoom are kept
    // across starts beside the records.
    QAction* actionHelpWindow = nullptr;
    QAction* actionMarks = nullptr;
    QAction* actionNextLevel = nullptr;
    // F5 in the level list: the list read again from the directory in
    // place, the row chosen kept (a level saved meanwhile appears).
    QAction* actionRefresh = nullptr;
    std::array<QAction*, 3> actionZoom{};
    void actionHelpWindowExecute();
    void actionMarksExecute();
    void actionNextLevelExecute();
    void actionRefreshExecute();
    void ZoomTo(int zoom);
    QPointer<HelpWindow> helpWindow;
    tamblox::PlayerSettings Settings;
    // Starts the program anew with the same command line (the zoom takes
    // effect at the start); tests put their own here.
    std::function<void()> StartAnew;
    // The part of the screen the window may take (without panels), in the
    // window's own units; tests put their own here. A zoom that would not
    // fit in it is refused with a word why; the help window is placed in it.
    std::function<QRect()> ScreenArea;
    QRect FreeScreenArea() const; // ScreenArea's, else the screen's
    // How long a zoom waits for a win still being recorded (another game
    // may hold the records), in milliseconds, before it says so and waits
    // for another try: a start anew would lose the win.
    int ZoomWaitForRecords = 2000;
    // Wins are recorded by a worker of their own, one after another, each
    // followed by the checker's search for the level's optimum (cancelled
    // when its level is left): a records lock that another program holds
    // never freezes the window, and a record waits for it.
    bool RecordsBusy() const { return recordsWorker_ && recordsWorker_->Busy(); }
    // The hints taken in the attempt being played (a win with any is
    // recorded as such).
    int HintsTaken = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void CreateControls();
    void CreateTopPanel();
    void CreateWinPanel();
    void CreateMainPanel();
    void CreateGamePanel();
    void CreateActions();
    void SetArrowShortcuts(bool on);
    void ShowBoardScreen(bool arrowKeys);
    void StopReplay();

    void WalkStep();

    void HintFound(const tamblox::Hint& hint, const tamblox::PlayState& asked, int generation);
    void StopHint();
    void RecordWin();
    void StopOptimum();
    void StopRecords();

    std::vector<std::string> arguments_;
    int startedZoom_ = 1; // the zoom this run of the program shows
    QTimer* walkTimer_ = nullptr;
    std::vector<tamblox::Direction> walk_; // the steps of the walk still to come
    bool redoing_ = false; // the move being made is a step made again
    bool arrowKeysBound_ = false; // the arrow keys move the player (game, not replay)
    tamblox::LocaleCompare titleCollation_;
    bool shownOnce_ = false;

    bool levelHasPlayer_ = true;
    tamblox::BoardCells levelCells_{};        // the level as its file holds it
    std::optional<std::string> levelKey_;     // its record's key
    std::thread hintThread_;
    std::atomic<bool> hintCancel_{false};
    int hintGeneration_ = 0; // a hint's answer counts only for the run that asked
    // A win to record once its last move is logged: steps and seconds.
    std::optional<std::pair<int, int>> winToRecord_;
    // Set when the window closes: a record still waiting for the lock is
    // given up. The optimum search of the level being played stops when its
    // flag is set.
    std::atomic<bool> recordsCancel_{false};
    std::shared_ptr<std::atomic<bool>> optimumCancel_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<tamblox::SerialWorker> recordsWorker_;
    tamblox::LevelKeyCache levelKeys_; // the key of each listed level file
    // The record key of each level of ShownCollection (empty for one that
    // cannot be played), made when it is read; TakeCollection shows it.
    std::vector<std::string> shownKeys_;
    void TakeCollection(tamblox::Collection collection);
};
