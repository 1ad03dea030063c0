// The game window's controls: the top bar, the result panel, the level
// list, the board with its labels, and the actions behind the keys.
#include "game/uMain.h"

#include "game/LevelListBox.h"
#include "game/WinPntBx2.h"
#include "levelfile/Errors.h"
#include "platform/BoardPainting.h"
#include "platform/ErrorReport.h"
#include "platform/Windows.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// The banner and button glyphs are built into the program.
static void InitBuiltInPictures() { Q_INIT_RESOURCE(game); }

using namespace tamblox;

namespace {

const QString WindowTitle = QStringLiteral("Quorvane - Tamblox");
// The number beside each colour is red + 256 * green + 65536 * blue: 51 + 43008 + 3342336 =
// 3385395.
const QColor BorderGreen(51, 168, 51);      // 3385395
const QColor MessageGreen(48, 163, 15);     // 1024816

// The geometry is relative to the parent, which also owns the panel. Without the automatic fill a
// child widget would let its parent show through, and the palette colour would not be seen.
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

// Reads a bitmap from the program's resources and makes its key colour transparent, with the key
// that DecodeBitmap hands back. A picture that can't be opened or decoded gives a null pixmap, so
// the control appears without its picture and the window still comes up. The resources must be
// registered before the first call.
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

// The button shows no text, so the hint doubles as its tooltip and its accessible name.
QToolButton* MakeGlyphButton(QWidget* parent, const QString& glyph, const QString& hint, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(geometry);
    button->setIcon(QIcon(BuiltInPicture(glyph)));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    // Tab reaches the button, but a click does not move the keyboard focus to it.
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
    // Callers pass the horizontal alignment alone; the vertical centring is added here.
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


// The order matters: the resources are registered before a panel loads its pictures, and the
// actions come last because CreateActions connects to the buttons, the list and the board that the
// panels create.
void TformMain::CreateControls()
{
    InitBuiltInPictures();
    setWindowTitle(WindowTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The height is the 60 pixels of the top bar plus the 433 of the panel below it. The controls
    // are placed at fixed coordinates, so a change of size here has to be carried into the panel
    // methods too.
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
    // The label is larger than its panel, 425 by 105 against 422 by 60, and the panel clips what
    // sticks out.
    imageHeader->setGeometry(0, 0, 425, 105);
    imageHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageHeader->setPixmap(BuiltInPicture(QStringLiteral("banner.bmp")));
    imageHeader->setAccessibleName(WindowTitle);
    // The buttons are created after the banner and so lie above it. Each is 40 pixels wide and
    // they touch: 296, 336 and 376, ending at 416, 6 pixels short of the window's right edge.
    buttonMenu = MakeGlyphButton(panelTop, QStringLiteral("glyph_menu.bmp"), QStringLiteral("Menu"), QRect(296, 8, 40, 40));
    buttonLog = MakeGlyphButton(panelTop, QStringLiteral("glyph_log.bmp"), QStringLiteral("Play log"), QRect(336, 8, 40, 40));
    buttonHelp = MakeGlyphButton(panelTop, QStringLiteral("glyph_help.bmp"), QStringLiteral("About"), QRect(376, 8, 40, 40));
}

void TformMain::CreateWinPanel()
{
    // The result, list and game panels share this same rectangle below the top bar, so just one of
    // them should be visible at a time.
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
    // The two buttons stand in one row: Save log spans 75 to 204 and Menu 219 to 348, with 15
    // pixels between them.
    buttonWinMenu = MakeCaptionButton(panelWin, QStringLiteral("glyph_winmenu.bmp"), QStringLiteral("Menu"), QRect(219, 344, 129, 40));
    buttonWinLog = MakeCaptionButton(panelWin, QStringLiteral("glyph_winlog.bmp"), QStringLiteral("Save log"), QRect(75, 344, 129, 40));
}

void TformMain::CreateMainPanel()
{
    panelMain = MakePanel(this, Qt::white, QRect(0, 60, 422, 433));
    // The green panel is the frame itself: it leaves 8 white pixels at the left, right and bottom,
    // and the list inside it is inset by 3, so 406 - 6 = 400 wide and 425 - 6 = 419 high.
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
        // An item view fills its background with the Base role, not with Window as the panels do.
        palette.setColor(QPalette::Base, BorderGreen);
        palette.setColor(QPalette::Text, Qt::white);
        listBoxLevels->setPalette(palette);
    }
    // Above the list while a collection is shown: its name and how many of
    // its levels are solved.
    labelCollection = MakeBoardLabel(panelMainBorder, QRect(7, 3, 392, 22), Qt::AlignLeft, QStringLiteral("Collection"));
    {
        // MakeBoardLabel sets 11 pixels, the size for the line under the board; here the text is
        // to match the 13 of the list.
        QFont font = labelCollection->font();
        font.setPixelSize(13);
        labelCollection->setFont(font);
    }
    // The label starts at the same height as the list, y = 3, and would cover the top 22 pixels of
    // it, so it stays hidden while no collection is shown.
    labelCollection->hide();
}

void TformMain::CreateGamePanel()
{
    panelGame = MakePanel(this, Qt::white, QRect(0, 60, 422, 433));
    panelGameBorder = MakePanel(panelGame, BorderGreen, QRect(8, 0, 406, 425));
    pB = new TWinPaintBox(panelGameBorder);
    // The board ends at 403 of the frame's 425 pixels, which leaves a strip of 22 for the three
    // labels at 408.
    pB->setGeometry(3, 3, 400, 400);
    pB->setAccessibleName(QStringLiteral("Board"));
    // The paint box holds no picture of the board; pBPaint composes the frame anew at each paint,
    // so a change to the play state shows once the box is repainted.
    pB->OnPaint = [this](TWinPaintBox* sender) { pBPaint(sender); };
    labelLevel = MakeBoardLabel(panelGameBorder, QRect(8, 408, 115, 13), Qt::AlignLeft, QStringLiteral("Level"));
    labelSteps = MakeBoardLabel(panelGameBorder, QRect(165, 408, 75, 13), Qt::AlignHCenter, QStringLiteral("Steps"));
    labelTime = MakeBoardLabel(panelGameBorder, QRect(280, 408, 115, 13), Qt::AlignRight, QStringLiteral("Time"));
}

// The keys' actions, the timers and every control's handler.
void TformMain::CreateActions()
{
    // The clock is only set up here, not started. It is a precise timer because Qt lets a coarse
    // one deviate by up to 5 percent, which is 50 ms of each second.
    tT = new QTimer(this);
    tT->setInterval(1000);
    tT->setTimerType(Qt::PreciseTimer);

    // Makes an action whose trigger runs the given method through RunHandler. Auto-repeat is on,
    // so that holding an arrow key keeps the player moving; actions that should run once per key
    // press turn it off below.
    auto makeAction = [this](const QString& name, void (TformMain::*handler)()) {
        auto* action = new QAction(name, this);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(true);
        // A shortcut works only once its action has been added to a widget; being a child of the
        // window is not enough.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
        return action;
    };
    // The moves, Enter, Escape, Undo, Redo and Hint get no key here, unlike most actions below.
    // Keys bound at this point would be live before a screen is chosen.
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
    actionRefresh = makeAction(QStringLiteral("Read the list again"), &TformMain::actionRefreshExecute);
    actionRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    actionCollections = makeAction(QStringLiteral("Open a collection"), &TformMain::actionCollectionsExecute);
    actionCollections->setShortcuts({QKeySequence(Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_O)});
    actionWatchSolution = makeAction(QStringLiteral("Watch the best solution"), &TformMain::actionWatchSolutionExecute);
    actionWatchSolution->setShortcut(QKeySequence(Qt::Key_W));
    // This action too is left without a key here.
    actionOwnLevels = makeAction(QStringLiteral("The game's own levels"), &TformMain::actionOwnLevelsExecute);
    actionReplayStep = makeAction(QStringLiteral("Replay: one step"), &TformMain::ReplayStepExecute);
    actionReplayStep->setShortcut(QKeySequence(Qt::Key_Period));
    actionReplayFaster = makeAction(QStringLiteral("Replay: faster"), &TformMain::ReplayFasterExecute);
    // On many keyboards plus is the shifted equals key, so the bare key is accepted as well.
    actionReplayFaster->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
    actionReplaySlower = makeAction(QStringLiteral("Replay: slower"), &TformMain::ReplaySlowerExecute);
    actionReplaySlower->setShortcut(QKeySequence(Qt::Key_Minus));
    for (int zoom = 1; zoom <= 3; ++zoom) {
        QAction*& action = actionZoom[std::size_t(zoom - 1)];
        // The zoom actions are made by hand because makeAction takes handlers without an argument.
        // The zoom is captured by value: for 2 the action lies in slot 1, its key is Key_0 + 2,
        // thus Ctrl+2, and it calls ZoomTo(2).
        action = new QAction(QStringLiteral("Zoom %1").arg(zoom), this);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + zoom)));
        addAction(action);
        connect(action, &QAction::triggered, this, [this, zoom] { RunHandler([&] { ZoomTo(zoom); }); });
    }
    // A key held down must not open a chooser twice or skip through several levels.
    for (QAction* action : {actionHelpWindow, actionMarks, actionNextLevel, actionRefresh, actionCollections, actionOwnLevels, actionWatchSolution})
        action->setAutoRepeat(false);
    // No interval is set here, so whoever starts the walk has to give one. With steps as short as
    // WalkPause's 60 ms, a precise timer keeps the pace even.
    walkTimer_ = new QTimer(this);
    walkTimer_->setTimerType(Qt::PreciseTimer);
    connect(walkTimer_, &QTimer::timeout, this, [this] { RunHandler([&] { WalkStep(); }); });
    // The paint box reports presses through a plain function member instead of a signal, so it is
    // assigned, not connected.
    pB->OnMouseDown = [this](TWinPaintBox* sender, Qt::MouseButton button, int x, int y) {
        RunHandler([&] { pBMouseDown(sender, button, x, y); });
    };

    auto onClick = [this](QAbstractButton* button, void (TformMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    onClick(buttonMenu, &TformMain::DoFormMenu);
    onClick(buttonLog, &TformMain::DoFormLog);
    onClick(buttonHelp, &TformMain::DoFormHelp);
    // Both Menu buttons lead to the same method, while the two log buttons differ: the one in the
    // top bar runs DoFormLog, the one on the result panel DoFormSaveLog.
    onClick(buttonWinMenu, &TformMain::DoFormMenu);
    onClick(buttonWinLog, &TformMain::DoFormSaveLog);
    connect(tT, &QTimer::timeout, this, [this] { RunHandler([&] { tTTimer(); }); });
    connect(listBoxLevels, &LevelListBox::DoubleClicked, this, [this] { RunHandler([&] { listBoxLevelsDblClick(); }); });
}
