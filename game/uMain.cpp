#include "game/uMain.h"

#include "rules/Clock.h"
#include "rules/LevelScan.h"
#include "platform/BoardPainting.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "levelfile/Errors.h"
#include "platform/FileText.h"
#include "platform/Windows.h"
#include "platform/ProgramDir.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/PictureFiles.h"
#include "game/LevelListBox.h"
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "rules/Walking.h"
#include "solver/Solver.h"
#include "game/TitleCollation.h"
#include "platform/Wait.h"
#include "game/WinPntBx2.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

// The banner and button glyphs are built into the program.
static void InitBuiltInPictures() { Q_INIT_RESOURCE(game); }

using namespace tamblox;

namespace {

const QColor BorderGreen(51, 168, 51);      // 3385395
const QColor MessageGreen(48, 163, 15);     // 1024816
const QString WindowTitle = QStringLiteral("Quorvane - Tamblox");

QWidget* MakePanel(QWidget* parent, const QColor& colour, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

QPixmap BuiltInPicture(const QString& name)
{
    QFile file(QStringLiteral(":/ui/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        QRgb key = 0;
        QImage image = DecodeBitmap(file.readAll(), key);
        return QPixmap::fromImage(WithoutKeyColor(image, key));
    } catch (const PlatformError&) {
        return {};
    }
}

QToolButton* MakeGlyphButton(QWidget* parent, const QString& glyph, const QString& hint, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(geometry);
    button->setIcon(QIcon(BuiltInPicture(glyph)));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton* MakeCaptionButton(QWidget* parent, const QString& glyph, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setIcon(QIcon(BuiltInPicture(glyph)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    return button;
}

QLabel* MakeBoardLabel(QWidget* parent, const QRect& geometry, Qt::Alignment alignment, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // The label's own text is what a screen reader reads; the role is its description.
    label->setAccessibleDescription(name);
    return label;
}

} // namespace

namespace files = tamblox::picture_files;
const char* const TformMain::SkinFileNames[SkinPictureCount] = {
    files::Background, files::Player[0], files::Player[1], files::Player[2], files::Player[3],
    files::OneWay[0],  files::OneWay[1], files::OneWay[2], files::OneWay[3], files::Wall,
    files::Box,        files::Aim,       files::Goal,
};

TformMain::TformMain(std::vector<std::string> arguments, std::string appDir)
    : arguments_(std::move(arguments))
{
    CreateControls();
    FormCreate();
    if (!appDir.empty())
        AppDir = WithTrailingSlash(appDir);
}

TformMain::~TformMain()
{
    StopHint();
    StopRecords();
    delete helpWindow.data();
}

void TformMain::CreateControls()
{
    InitBuiltInPictures();
    setWindowTitle(WindowTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(422, 493);
    setAutoFillBackground(true);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, Qt::white);
    setPalette(windowPalette);
    UseWindowFont(this);
    CreateTopPanel();
    CreateWinPanel();
    CreateMainPanel();
    CreateGamePanel();
    // Until the first mode is chosen, no panel is shown.
    panelWin->hide();
    panelMain->hide();
    panelGame->hide();
    CreateActions();
}

void TformMain::CreateTopPanel()
{
    panelTop = MakePanel(this, Qt::white, QRect(0, 0, 422, 60));
    imageHeader = new QLabel(panelTop);
    imageHeader->setGeometry(0, 0, 425, 105);
    imageHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageHeader->setPixmap(BuiltInPicture(QStringLiteral("banner.bmp")));
    imageHeader->setAccessibleName(WindowTitle);
    buttonMenu = MakeGlyphButton(panelTop, QStringLiteral("glyph_menu.bmp"), QStringLiteral("Menu"), QRect(296, 8, 40, 40));
    buttonLog = MakeGlyphButton(panelTop, QStringLiteral("glyph_log.bmp"), QStringLiteral("Play log"), QRect(336, 8, 40, 40));
    buttonHelp = MakeGlyphButton(panelTop, QStringLiteral("glyph_help.bmp"), QStringLiteral("About"), QRect(376, 8, 40, 40));
}

void TformMain::CreateWinPanel()
{
    panelWin = MakePanel(this, Qt::white, QRect(0, 60, 422, 433));
    labelMessage = new QLabel(panelWin);
    labelMessage->setGeometry(53, 30, 300, 300);
    labelMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    labelMessage->setWordWrap(true);
    {
        QFont font = labelMessage->font();
        font.setBold(true);
        font.setPixelSize(19);
        labelMessage->setFont(font);
        QPalette palette = labelMessage->palette();
        palette.setColor(QPalette::WindowText, MessageGreen);
        labelMessage->setPalette(palette);
    }
    buttonWinMenu = MakeCaptionButton(panelWin, QStringLiteral("glyph_winmenu.bmp"), QStringLiteral("Menu"), QRect(219, 344, 129, 40));
    buttonWinLog = MakeCaptionButton(panelWin, QStringLiteral("glyph_winlog.bmp"), QStringLiteral("Save log"), QRect(75, 344, 129, 40));
}

void TformMain::CreateMainPanel()
{
    panelMain = MakePanel(this, Qt::white, QRect(0, 60, 422, 433));
    panelMainBorder = MakePanel(panelMain, BorderGreen, QRect(8, 0, 406, 425));
    listBoxLevels = new LevelListBox(panelMainBorder);
    listBoxLevels->setGeometry(3, 3, 400, 419);
    listBoxLevels->setAccessibleName(QStringLiteral("Levels"));
    {
        QFont font = listBoxLevels->font();
        font.setBold(true);
        font.setPixelSize(13);
        listBoxLevels->setFont(font);
        QPalette palette = listBoxLevels->palette();
        palette.setColor(QPalette::Base, BorderGreen);
        palette.setColor(QPalette::Text, Qt::white);
        listBoxLevels->setPalette(palette);
    }
}

void TformMain::CreateGamePanel()
{
    panelGame = MakePanel(this, Qt::white, QRect(0, 60, 422, 433));
    panelGameBorder = MakePanel(panelGame, BorderGreen, QRect(8, 0, 406, 425));
    pB = new TWinPaintBox(panelGameBorder);
    pB->setGeometry(3, 3, 400, 400);
    pB->setAccessibleName(QStringLiteral("Board"));
    pB->OnPaint = [this](TWinPaintBox* sender) { pBPaint(sender); };
    labelLevel = MakeBoardLabel(panelGameBorder, QRect(8, 408, 115, 13), Qt::AlignLeft, QStringLiteral("Level"));
    labelSteps = MakeBoardLabel(panelGameBorder, QRect(165, 408, 75, 13), Qt::AlignHCenter, QStringLiteral("Steps"));
    labelTime = MakeBoardLabel(panelGameBorder, QRect(280, 408, 115, 13), Qt::AlignRight, QStringLiteral("Time"));
}

// The keys' actions, the timers and every control's handler.
void TformMain::CreateActions()
{
    tT = new QTimer(this);
    tT->setInterval(1000);
    tT->setTimerType(Qt::PreciseTimer);

    auto makeAction = [this](const QString& name, void (TformMain::*handler)()) {
        auto* action = new QAction(name, this);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(true);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
        return action;
    };
    actionLeft = makeAction(QStringLiteral("Left"), &TformMain::actionLeftExecute);
    actionRight = makeAction(QStringLiteral("Right"), &TformMain::actionRightExecute);
    actionTop = makeAction(QStringLiteral("Up"), &TformMain::actionTopExecute);
    actionBottom = makeAction(QStringLiteral("Down"), &TformMain::actionBottomExecute);
    actionEnter = makeAction(QStringLiteral("Enter"), &TformMain::actionEnterExecute);
    actionEscape = makeAction(QStringLiteral("Escape"), &TformMain::actionEscapeExecute);
    actionUndo = makeAction(QStringLiteral("Undo"), &TformMain::actionUndoExecute);
    actionRedo = makeAction(QStringLiteral("Redo"), &TformMain::actionRedoExecute);
    actionHint = makeAction(QStringLiteral("Hint"), &TformMain::actionHintExecute);
    actionHint->setAutoRepeat(false);
    actionHelpWindow = makeAction(QStringLiteral("Help"), &TformMain::actionHelpWindowExecute);
    actionHelpWindow->setShortcut(QKeySequence(Qt::Key_F1));
    actionMarks = makeAction(QStringLiteral("Marks"), &TformMain::actionMarksExecute);
    actionMarks->setShortcut(QKeySequence(Qt::Key_P));
    actionNextLevel = makeAction(QStringLiteral("Next level"), &TformMain::actionNextLevelExecute);
    actionNextLevel->setShortcut(QKeySequence(Qt::Key_N));
    for (int zoom = 1; zoom <= 3; ++zoom) {
        QAction*& action = actionZoom[std::size_t(zoom - 1)];
        action = new QAction(QStringLiteral("Zoom %1").arg(zoom), this);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + zoom)));
        addAction(action);
        connect(action, &QAction::triggered, this, [this, zoom] { RunHandler([&] { ZoomTo(zoom); }); });
    }
    for (QAction* action : {actionHelpWindow, actionMarks, actionNextLevel})
        action->setAutoRepeat(false);
    walkTimer_ = new QTimer(this);
    walkTimer_->setTimerType(Qt::PreciseTimer);
    connect(walkTimer_, &QTimer::timeout, this, [this] { RunHandler([&] { WalkStep(); }); });
    pB->OnMouseDown = [this](TWinPaintBox* sender, Qt::MouseButton button, int x, int y) {
        RunHandler([&] { pBMouseDown(sender, button, x, y); });
    };

    auto onClick = [this](QAbstractButton* button, void (TformMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    onClick(buttonMenu, &TformMain::DoFormMenu);
    onClick(buttonLog, &TformMain::DoFormLog);
    onClick(buttonHelp, &TformMain::DoFormHelp);
    onClick(buttonWinMenu, &TformMain::DoFormMenu);
    onClick(buttonWinLog, &TformMain::DoFormSaveLog);
    connect(tT, &QTimer::timeout, this, [this] { RunHandler([&] { tTTimer(); }); });
    connect(listBoxLevels, &LevelListBox::DoubleClicked, this, [this] { RunHandler([&] { listBoxLevelsDblClick(); }); });
}

void TformMain::FormCreate()
{
    actionEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)});
    actionEscape->setShortcut(QKeySequence(Qt::Key_Escape));
    AppDir = DataDirectory();
    BackBuffer = QImage(BoardPixels, BoardPixels, QImage::Format_RGB32);
    BackBuffer.fill(Qt::white);
    Pictures[picBackground] = Picture(40, 40);
    for (int i = picBackground + 1; i < SkinPictureCount; ++i)
        Pictures[i].transparent = true;
    MoveLog.clear();
    Replaying = false;
    titleCollation_ = MakeTitleCollation();
    Settings = ReadPlayerSettings(UserRecordsDirectory());
    startedZoom_ = Settings.zoom;
}

void TformMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    CentreWhenShown(this);
    RunHandler([&] { FormShow(); });
}

void TformMain::FormShow()
{
    if (!arguments_.empty()) {
        const std::string& argument = arguments_.front();
        if (IsExistingFile(argument) && ExtensionOf(argument) == ".qulev") {
            ShowGame();
            LoadLevel(argument);
            LevelFile = argument;
            return;
        }
    }
    ShowMenu();
}

void TformMain::SetArrowShortcuts(bool on)
{
    arrowKeysBound_ = on;
    actionLeft->setShortcut(on ? QKeySequence(Qt::Key_Left) : QKeySequence());
    actionRight->setShortcut(on ? QKeySequence(Qt::Key_Right) : QKeySequence());
    actionTop->setShortcut(on ? QKeySequence(Qt::Key_Up) : QKeySequence());
    actionBottom->setShortcut(on ? QKeySequence(Qt::Key_Down) : QKeySequence());
    actionUndo->setShortcuts(on ? QList<QKeySequence>{QKeySequence(Qt::Key_Backspace), QKeySequence::Undo}
                                : QList<QKeySequence>{});
    actionRedo->setShortcuts(on ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}
                                : QList<QKeySequence>{});
    actionHint->setShortcut(on ? QKeySequence(Qt::Key_H) : QKeySequence());
    // Every change of the screen mode ends a walk.
    StopWalk();
}

void TformMain::ShowBoardScreen(bool arrowKeys)
{
    panelGame->show();
    panelWin->hide();
    panelMain->hide();
    SetArrowShortcuts(arrowKeys);
    Mode = Game;
}

void TformMain::ShowGame() { ShowBoardScreen(true); }

// The board without arrow keys: a play log moves the player.
void TformMain::ShowReplay() { ShowBoardScreen(false); }

void TformMain::ShowMenu()
{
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
        break;
    }
}

void TformMain::actionEscapeExecute()
{
    switch (Mode) {
    case Game:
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
    ++ReplayStops;
}

void TformMain::DoFormMenu()
{
    if (Mode == Game) {
        const ConfirmAnswer answer = Dialogs().Confirm(
            QStringLiteral("Exit this level and return to menu or retry this level?"), ConfirmButtons::YesNoRetry);
        if (answer == ConfirmAnswer::Yes) {
            if (Replaying) {
                StopReplay();
                ProcessMessages();
            }
            ShowMenu();
        } else if (answer == ConfirmAnswer::Retry) {
            if (Replaying) {
                StopReplay();
                ProcessMessages();
            }
            if (Dialogs().Confirm(QStringLiteral("Restart this level?"), ConfirmButtons::YesNo) == ConfirmAnswer::Yes) {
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
        QStringLiteral("F1 shows the help: every key, the one-way tiles, the hint and the records."),
    };
    Dialogs().Inform(lines.join(QStringLiteral("\r\n")));
}

bool TformMain::FormCloseQuery()
{
    if (Dialogs().Confirm(QStringLiteral("Exit Quorvane - Tamblox?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return false;
    StopReplay();
    ProcessMessages();
    return true;
}

void TformMain::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    RunHandler([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// ---- Level loading, counters and clock -----------------------------------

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

// ---- Moves ----------------------------------------------------------------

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

// ---- Board display --------------------------------------------------------

void TformMain::LoadSkins(const std::string& levelPath)
{
    const std::string skinDir = WithTrailingSlash(AppDir + NameWithoutExtension(levelPath));

    const std::string skinBackground = skinDir + SkinFileNames[picBackground];
    if (IsExistingFile(skinBackground)) {
        Pictures[picBackground].transparent = false;
        Pictures[picBackground].LoadFromFile(skinBackground);
    } else {
        Pictures[picBackground].transparent = true;
        Pictures[picBackground].LoadFromFile(AppDir + SkinFileNames[picBackground]);
    }
    for (int i = picBackground + 1; i < SkinPictureCount; ++i) {
        const std::string skinFile = skinDir + SkinFileNames[i];
        Pictures[i].LoadFromFile(IsExistingFile(skinFile) ? skinFile : AppDir + SkinFileNames[i]);
    }
}

void TformMain::pBPaint(TWinPaintBox* sender)
{
    ComposeFrame();
    sender->Canvas()->drawImage(0, 0, BackBuffer);
}

void TformMain::ComposeFrame()
{
    QPainter canvas(&BackBuffer);
    PaintBackgroundColor(canvas);
    PaintBackground(canvas);
    for (int column = 0; column < BoardColumns; ++column)
        for (int row = 0; row < BoardRows; ++row)
            PaintCell(canvas, column, row);
    PaintPlayer(canvas, PlayerX, PlayerY);
}

void TformMain::PaintBackgroundColor(QPainter& canvas)
{
    if (ColorBackground != clNone)
        PaintBoardFill(canvas, ToQColor(ColorBackground));
}

void TformMain::PaintBackground(QPainter& canvas)
{
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 10; ++y)
            Pictures[picBackground].Draw(canvas, x * CellPixels, y * CellPixels);
    // A switched-off line colour is left out.
    auto brush = [](ColorValue colour) {
        return colour == clNone ? std::nullopt : std::optional<QBrush>(ToQColor(colour));
    };
    PaintGridLines(canvas, brush(ColorLineB), brush(ColorLineA));
}

void TformMain::PaintCell(QPainter& canvas, int column, int row)
{
    static constexpr int cellPicture[14] = {
        -1, picWall, picBox, picAim, -1, picGoal, picBox, picBox, picBox, picBox,
        picOneDirRight, picOneDirLeft, picOneDirUp, picOneDirDown,
    };
    const CellCode code = Board[CellIndex(column, row)];
    if (code < 14 && cellPicture[code] >= 0)
        PaintCellPicture(canvas, Pictures[cellPicture[code]], column, row);
}

void TformMain::PaintPlayer(QPainter& canvas, int column, int row)
{
    if (Facing < 4)
        PaintCellPicture(canvas, Pictures[int(picPlayerRight) + int(Facing)], column, row);
}

// ---- Level list -------------------------------------------------------------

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

// ---- Play logs ----------------------------------------------------------------

void TformMain::DoFormSaveLog()
{
    if (Dialogs().Confirm(QStringLiteral("Save Log?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return;
    // The title names the file, as a name of the program's folder.
    const std::optional<std::string> path = AskPlayLogPath(
        FromLocalPath(AppDir), FromLocalPath(AppDir) + TitleForDisplay(TitleAsFileName(LevelTitle)) + QStringLiteral(".qulog"));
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

// ---- Hint -----------------------------------------------------------------------

void TformMain::actionHintExecute()
{
    if (Mode != Game || Replaying || !arrowKeysBound_ || HintRunning())
        return;
    const PlayState asked = Play.state;
    const std::vector<PlayState> earlier = History.EarlierStates();
    const int generation = ++hintGeneration_;
    hintCancel_ = false;
    hintThread_ = std::thread([this, asked, earlier, generation, hasPlayer = levelHasPlayer_, limits = HintLimits] {
        const Hint hint = FindHint(asked, hasPlayer, earlier, limits, &hintCancel_);
        QMetaObject::invokeMethod(
            this, [this, hint, asked, generation] { RunHandler([&] { HintFound(hint, asked, generation); }); },
            Qt::QueuedConnection);
    });
}

void TformMain::HintFound(const Hint& hint, const PlayState& asked, int generation)
{
    if (generation != hintGeneration_)
        return; // stopped meanwhile; a newer run may be under way
    if (hintThread_.joinable())
        hintThread_.join();
    // An answer that comes while a box is open (the player asked to leave
    // the level, say) is dropped: no move behind the box, no box over it.
    if (hint.kind == HintKind::Cancelled || Mode != Game || Replaying || BoxOpen())
        return;
    // The player moved on meanwhile: the answer was for another position.
    const PlayState now = Play.state;
    if (now.board != asked.board || now.playerX != asked.playerX || now.playerY != asked.playerY)
        return;
    switch (hint.kind) {
    case HintKind::Move:
        ++HintsTaken;
        MoveInDirection(hint.move);
        break;
    case HintKind::TakeBack:
        if (Dialogs().Confirm(QString::fromStdString(hint.text), ConfirmButtons::YesNo) == ConfirmAnswer::Yes) {
            ++HintsTaken;
            for (int i = 0; i < hint.takeBack; ++i)
                actionUndoExecute();
        }
        break;
    default:
        Dialogs().Inform(QString::fromStdString(hint.text));
        break;
    }
}

void TformMain::StopHint()
{
    ++hintGeneration_;
    hintCancel_ = true;
    if (hintThread_.joinable())
        hintThread_.join();
}

// ---- Records --------------------------------------------------------------------

void TformMain::RecordWin()
{
    const auto [steps, seconds] = *winToRecord_;
    winToRecord_.reset();
    if (!levelKey_ || UserRecordsDirectory().empty())
        return;
    // The editor's test level: a draft whose file is deleted after the test.
    if (const char* test = std::getenv(TestLevelVariable); test && *test && LevelFile == test)
        return;
    if (!recordsWorker_)
        recordsWorker_ = std::make_unique<SerialWorker>();
    RecordBook::Win win{steps, seconds, MoveLog, 0, HintsTaken};
    recordsWorker_->Add([this, key = *levelKey_, file = LevelFile, win = std::move(win), cells = levelCells_,
                         book = Records, cancel = optimumCancel_]() mutable {
        // Records are a comfort: one that cannot be kept is not worth a word.
        try {
            if (book.RecordWin(key, file, win, &recordsCancel_).optimum > 0)
                return;
        } catch (const std::exception&) {
            return;
        }
        if (cancel->load())
            return; // its level was left while the record waited
        const SolveResult result = SolveLevel(cells, InteractiveLimits(), cancel.get());
        if (result.verdict != Verdict::Solved)
            return;
        try {
            book.RecordOptimum(key, int(result.moves.size()), &recordsCancel_);
        } catch (const std::exception&) {
            return;
        }
        QMetaObject::invokeMethod(
            this, [this] { RunHandler([&] {
                if (Mode == Menu)
                    ShowRecords();
            }); },
            Qt::QueuedConnection);
    });
}

// The optimum search of the level being left stops; the next level's has a
// flag of its own.
void TformMain::StopOptimum()
{
    optimumCancel_->store(true);
    optimumCancel_ = std::make_shared<std::atomic<bool>>(false);
}

void TformMain::StopRecords()
{
    recordsCancel_ = true;
    optimumCancel_->store(true);
    recordsWorker_.reset();
}

// ---- Help, marks, zoom, the next level -----------------------------------------

void TformMain::actionHelpWindowExecute()
{
    // A window of its own (no parent): its keys are its own, Escape closes it.
    if (!helpWindow) {
        helpWindow = new HelpWindow(AppDir, UserRecordsDirectory(), nullptr);
        // Beside the game, on the side with more room, narrower where the
        // room is short (a text that wraps); over it only where the screen
        // has no room of that width beside it.
        const QRect area = screen() ? screen()->availableGeometry() : QRect();
        const QRect game = frameGeometry();
        const QSize frame = game.size() - size(); // the window manager's, as the game's
        constexpr int Gap = 8, NarrowestHelp = 320;
        const int right = area.right() - game.right() - Gap, left = game.left() - area.left() - Gap;
        const int room = std::max(right, left);
        if (area.isValid() && room >= NarrowestHelp + frame.width()) {
            const int outer = std::min(room, helpWindow->width() + frame.width());
            helpWindow->resize(outer - frame.width(), helpWindow->height());
            const int x = right >= left ? game.right() + 1 + Gap : game.left() - Gap - outer;
            const int y = std::clamp(game.top(), area.top(), std::max(area.top(), area.bottom() + 1 - helpWindow->height() - frame.height()));
            helpWindow->move(x, y);
        }
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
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

void TformMain::ZoomTo(int zoom)
{
    if (Mode != Menu || zoom == Settings.zoom || UserRecordsDirectory().empty())
        return;
    // Only a zoom whose window fits the screen: the window's content grows
    // with the zoom, its frame stays.
    const QRect area = ScreenArea ? ScreenArea() : screen() ? screen()->availableGeometry() : QRect();
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted(width() * zoom / startedZoom_ + frame.width(), height() * zoom / startedZoom_ + frame.height());
    if (area.isValid() && (wanted.width() > area.width() || wanted.height() > area.height())) {
        const double pixels = devicePixelRatioF();
        Dialogs().Inform(QStringLiteral("Zoom %1 does not fit on this screen: the window would be %2 by %3 pixels, "
                                        "and the screen has room for %4 by %5. The zoom stays as it is.")
                             .arg(zoom)
                             .arg(qRound(wanted.width() * pixels))
                             .arg(qRound(wanted.height() * pixels))
                             .arg(qRound(area.width() * pixels))
                             .arg(qRound(area.height() * pixels)));
        return;
    }
    // A win still being recorded is waited for: the start anew would end it.
    for (int waited = 0; RecordsBusy() && waited < ZoomWaitForRecords; waited += 50)
        WaitPumping(50);
    if (RecordsBusy()) {
        Dialogs().Inform(QStringLiteral("Your last win is still being recorded: another game is writing the records "
                                        "just now. The zoom stays as it is; try again in a moment."));
        return;
    }
    // A zoom that cannot be kept is said (the error report) and not taken.
    PlayerSettings chosen = Settings;
    chosen.zoom = zoom;
    WritePlayerSettings(UserRecordsDirectory(), chosen);
    Settings = chosen;
    if (StartAnew)
        StartAnew();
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
            mark = record->optimum > 0 && record->steps == record->optimum ? LevelRowDelegate::SolvedOptimally
                                                                           : LevelRowDelegate::Solved;
        item->setData(LevelRowDelegate::MarkRole, mark);
    }
}
