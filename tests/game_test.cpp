// The game window: start-up, screen modes and keys, level loading, moves
// and the composed board frame.
#include "support/GameFixture.h"

#include "levelfile/Colors.h"
#include "platform/ErrorReport.h"
#include "game/LevelListBox.h"

#include <QPushButton>
#include <QToolButton>

#include <random>

using namespace tamblox;

namespace {

// Drives a TformMain window from outside with key presses, button clicks and direct calls, then
// compares its public fields, widgets and back buffer with expected values. Level, skin and
// picture files are written first, because the window reads them at start-up or on a load. Dialog
// answers are queued before the action that asks, are used up in order, and the boxes raised are
// collected in dialogs.shown. Tests that loop over cases empty that record so one case can't
// colour the next. Frame tests call ComposeFrame and read single pixels. In this shared level the
// player stands at (2,1), two cells left of the box at (4,1).
const std::vector<std::string> SmallLevel = {
    "wwwwwwwwww",
    "w p b a  w",
    "w        w",
    "wwwwwwwwww",
};

// True only if all four arrow actions have a shortcut. It is not the opposite of ArrowsFree: with
// just one arrow bound both return false, so a half-done switch fails whichever of the two is
// expected.
bool ArrowsBound(const TformMain& w)
{
    return !w.actionLeft->shortcut().isEmpty() && !w.actionRight->shortcut().isEmpty()
           && !w.actionTop->shortcut().isEmpty() && !w.actionBottom->shortcut().isEmpty();
}

bool ArrowsFree(const TformMain& w)
{
    return w.actionLeft->shortcut().isEmpty() && w.actionRight->shortcut().isEmpty()
           && w.actionTop->shortcut().isEmpty() && w.actionBottom->shortcut().isEmpty();
}

} // namespace

using GameWindow = GameFixture;

// Pins the fixed geometry. Rectangles are relative to each widget's parent, which is why the three
// mode panels share {0, 60, 422, 433}: they lie on top of each other below the 60-pixel top bar,
// and 60 + 433 gives the window height of 493.
TEST_F(GameWindow, ControlsSitWhereTheLayoutPutsThem)
{
    auto w = Start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorvane - Tamblox"));
    EXPECT_EQ(w->size(), QSize(422, 493));
    // Equal minimum and maximum sizes are what stop the window from being resized; the absolute
    // positions below depend on that.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::pair<QWidget*, QRect> layout[] = {
        {w->panelTop, {0, 0, 422, 60}},          {w->buttonMenu, {296, 8, 40, 40}},
        {w->buttonLog, {336, 8, 40, 40}},         {w->buttonHelp, {376, 8, 40, 40}},
        {w->panelWin, {0, 60, 422, 433}},         {w->labelMessage, {53, 30, 300, 300}},
        {w->buttonWinMenu, {219, 344, 129, 40}},  {w->buttonWinLog, {75, 344, 129, 40}},
        {w->panelMain, {0, 60, 422, 433}},        {w->panelMainBorder, {8, 0, 406, 425}},
        {w->listBoxLevels, {3, 3, 400, 419}},     {w->panelGame, {0, 60, 422, 433}},
        {w->panelGameBorder, {8, 0, 406, 425}},   {w->pB, {3, 3, 400, 400}},
        {w->labelLevel, {8, 408, 115, 13}},       {w->labelSteps, {165, 408, 75, 13}},
        {w->labelTime, {280, 408, 115, 13}},
    };
    for (auto [widget, rect] : layout)
        EXPECT_EQ(widget->geometry(), rect) << widget->metaObject()->className();

    // glyph buttons speak their hints
    EXPECT_EQ(w->buttonMenu->toolTip(), QStringLiteral("Menu"));
    EXPECT_EQ(w->buttonLog->toolTip(), QStringLiteral("Play log"));
    EXPECT_EQ(w->buttonHelp->accessibleName(), QStringLiteral("About"));
    EXPECT_EQ(w->buttonWinMenu->text(), QStringLiteral("Menu"));
    EXPECT_EQ(w->buttonWinLog->accessibleName(), QStringLiteral("Save log"));
    EXPECT_FALSE(w->buttonMenu->icon().isNull());
    // tTTimer adds one second per call, so the interval has to be 1000 ms for the shown time to be
    // right.
    EXPECT_EQ(w->tT->interval(), 1000);
}

// The argument starts a game only if it names an existing regular file ending in lower-case
// .qulev. Everything else falls back to the list without a message, and arguments after the first
// have no effect.
TEST_F(GameWindow, LevelArgumentStartsTheGameOtherwiseTheList)
{
    WriteLevel("with blanks/My level.qulev", "Spaced", SmallLevel);
    WriteLevel("Caps.QULEV", "Caps", SmallLevel);
    // A directory with the right ending shows that the name alone is not enough to start a game.
    QDir().mkpath(QString::fromStdString(Path("folder.qulev")));
    WriteFile("text.txt", "x");

    struct Case {
        std::vector<std::string> args;
        int mode;
    };
    const Case cases[] = {
        {{Path("with blanks/My level.qulev")}, TformMain::Game},
        {{Path("with blanks/My level.qulev"), "ignored"}, TformMain::Game},
        {{Path("Caps.QULEV")}, TformMain::Menu},
        {{Path("missing.qulev")}, TformMain::Menu},
        {{Path("folder.qulev")}, TformMain::Menu},
        {{Path("text.txt")}, TformMain::Menu},
        {{}, TformMain::Menu},
    };
    for (const Case& c : cases) {
        auto w = Start(c.args);
        EXPECT_EQ(w->Mode, c.mode) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_TRUE(dialogs.shown.empty());
        if (c.mode == TformMain::Game) {
            // The path is kept exactly as it was given, blanks included, since a retry loads from
            // LevelFile again.
            EXPECT_EQ(w->LevelFile, c.args[0]);
            EXPECT_EQ(w->labelLevel->text(), QStringLiteral("Spaced"));
            EXPECT_TRUE(w->panelGame->isVisible());
            EXPECT_TRUE(w->tT->isActive());
            // sent to the menu, the list shows its first entry selected
            dialogs.Answer(ConfirmAnswer::Yes);
            Press(w.get(), Qt::Key_Escape);
            EXPECT_EQ(w->Mode, TformMain::Menu);
            EXPECT_EQ(w->listBoxLevels->currentRow(), 0);
            EXPECT_TRUE(w->listBoxLevels->currentItem()->isSelected());
        } else {
            EXPECT_TRUE(w->panelMain->isVisible());
            EXPECT_FALSE(w->panelGame->isVisible());
        }
        // The answer is queued ahead of close() in case the window asks before it goes. Emptying
        // the record afterwards matters too: the Escape question of a game case would otherwise
        // fail the "no dialogs" check of the next round.
        dialogs.Answer(ConfirmAnswer::Yes);
        w->close();
        dialogs.shown.clear();
    }
}

// Walks one window through its modes in sequence, so each step starts from the state the step
// before left. ShowReplay has the same Mode and panel as ShowGame; only the unbound arrows tell
// the two apart, and code that must know whether the player may move can't rely on Mode alone.
TEST_F(GameWindow, ModesShowOnePanelAndBindArrowsOnlyInPlay)
{
    WriteLevel("a.qulev", "A", SmallLevel);
    auto w = Start();
    struct Step {
        const char* name;
        std::function<void()> act;
        int mode;
        QWidget* panel;
        bool arrows;
    };
    const Step steps[] = {
        {"menu at start", [] {}, TformMain::Menu, w->panelMain, false},
        {"ShowGame", [&] { w->ShowGame(); }, TformMain::Game, w->panelGame, true},
        {"ShowReplay", [&] { w->ShowReplay(); }, TformMain::Game, w->panelGame, false},
        {"ShowGame again", [&] { w->ShowGame(); }, TformMain::Game, w->panelGame, true},
        {"FinishLevel", [&] { w->FinishLevel(); }, TformMain::Finished, w->panelWin, false},
        {"ShowMenu", [&] { w->ShowMenu(); }, TformMain::Menu, w->panelMain, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(w->Mode, step.mode) << step.name;
        // Exactly one of the three panels may be visible. They cover the same area, so a second
        // visible one would hide or be hidden by the right one.
        for (QWidget* panel : {w->panelGame, w->panelWin, w->panelMain})
            EXPECT_EQ(panel->isVisible(), panel == step.panel) << step.name;
        EXPECT_EQ(ArrowsBound(*w), step.arrows) << step.name;
        // ArrowsBound being false would also hold with three arrows still bound, so the modes
        // without play are checked for all four being free.
        if (!step.arrows) {
            EXPECT_TRUE(ArrowsFree(*w)) << step.name;
        }
        // Enter (with Space) and Escape are always bound
        EXPECT_EQ(w->actionEnter->shortcuts().size(), 3) << step.name;
        EXPECT_EQ(w->actionEnter->shortcuts().last(), QKeySequence(Qt::Key_Space));
        EXPECT_EQ(w->actionEscape->shortcut(), QKeySequence(Qt::Key_Escape));
    }
}

// The same arrow keys have two jobs: in the menu they are unbound and reach the list, in play they
// are shortcuts that move the player.
TEST_F(GameWindow, KeysPlayInTheGameAndMoveTheListInTheMenu)
{
    WriteLevel("a.qulev", "A", SmallLevel);
    WriteLevel("b.qulev", "B", SmallLevel);
    auto w = Start();
    ASSERT_EQ(w->listBoxLevels->count(), 2);
    EXPECT_EQ(w->listBoxLevels->currentRow(), 0);
    Press(w.get(), Qt::Key_Down);
    EXPECT_EQ(w->listBoxLevels->currentRow(), 1);
    Press(w.get(), Qt::Key_Return);
    ASSERT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelIndex, 1);
    EXPECT_EQ(w->labelLevel->text(), QStringLiteral("B"));
    EXPECT_EQ(w->LevelFile, Path("b.qulev"));

    // From (2,1) the player goes right to (3,1), down, left and up, a closed loop that stays clear
    // of the box at (4,1). So each key is a plain step and adds one word to the log.
    Press(w.get(), Qt::Key_Right);
    EXPECT_EQ(w->PlayerX, 3);
    EXPECT_EQ(w->Steps, 1);
    EXPECT_EQ(w->labelSteps->text(), QStringLiteral("Steps: 1"));
    EXPECT_EQ(w->MoveLog, TextLines{"right"});
    Press(w.get(), Qt::Key_Down);
    Press(w.get(), Qt::Key_Left);
    Press(w.get(), Qt::Key_Up);
    EXPECT_EQ(w->MoveLog, (TextLines{"right", "down", "left", "up"}));
    EXPECT_EQ(w->Facing, dirUp);
    // Enter and Space do nothing in play
    Press(w.get(), Qt::Key_Space);
    Press(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_TRUE(dialogs.shown.empty());
}

// With an empty list there is no selected level, and both keys must leave the window in the menu
// without an error box.
TEST_F(GameWindow, EnterAndSpaceInTheMenuStartTheSelectedLevelOnly)
{
    auto w = Start();
    ASSERT_EQ(w->listBoxLevels->count(), 0);
    Press(w.get(), Qt::Key_Return);
    Press(w.get(), Qt::Key_Space);
    EXPECT_EQ(w->Mode, TformMain::Menu);

    WriteLevel("a.qulev", "A", SmallLevel);
    // The level file was written after the window had started, so ShowMenu has to read the
    // directory again for Space to find something to start.
    w->ShowMenu();
    Press(w.get(), Qt::Key_Space);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_TRUE(dialogs.shown.empty());
}

// One window goes through the questions in order, and each block relies on the mode and step count
// left by the one before. Retry raises a second question, so it takes two queued answers; the
// first picks Retry, the second confirms it.
TEST_F(GameWindow, EscapeAsksTheQuestionOfEachMode)
{
    WriteLevel("a.qulev", "A", SmallLevel);
    auto w = Start();

    // Menu: the exit question; No keeps the list and its selection
    dialogs.Answer(ConfirmAnswer::No);
    Press(w.get(), Qt::Key_Escape);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Exit Quorvane - Tamblox?"));
    EXPECT_EQ(dialogs.shown[0].buttons, ConfirmButtons::YesNo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->listBoxLevels->currentRow(), 0);

    // Game: the menu question; a closed box does nothing
    Press(w.get(), Qt::Key_Return);
    // One step is made so the later checks can tell a kept level (Steps 1) from a reloaded one
    // (Steps 0).
    Press(w.get(), Qt::Key_Right);
    dialogs.Answer(ConfirmAnswer::Closed);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Exit this level and return to menu or retry this level?"));
    EXPECT_EQ(dialogs.shown.back().buttons, ConfirmButtons::YesNoRetry);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->Steps, 1);

    // Retry, then No: the level stays as it was, clock running
    dialogs.Answer(ConfirmAnswer::Retry);
    dialogs.Answer(ConfirmAnswer::No);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Restart this level?"));
    EXPECT_EQ(w->Steps, 1);
    EXPECT_TRUE(w->tT->isActive());

    // Retry, then Yes: reloaded
    w->Seconds = 42;
    dialogs.Answer(ConfirmAnswer::Retry);
    dialogs.Answer(ConfirmAnswer::Yes);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_EQ(w->Steps, 0);
    EXPECT_EQ(w->Seconds, 0);
    EXPECT_EQ(w->labelSteps->text(), QStringLiteral("Steps: 0"));
    EXPECT_EQ(w->labelTime->text(), QStringLiteral("Time: 00:00:00"));
    EXPECT_TRUE(ArrowsBound(*w));

    // Yes: back to the list
    dialogs.Answer(ConfirmAnswer::Yes);
    // The menu button takes the same path as Escape in play and uses the same kind of answer.
    w->buttonMenu->click();
    EXPECT_EQ(w->Mode, TformMain::Menu);
    EXPECT_FALSE(w->tT->isActive());

    // Menu button in the menu does nothing
    const std::size_t asked = dialogs.shown.size();
    // The count is compared rather than the record emptied: an unchanged size proves that the
    // click asked nothing.
    w->buttonMenu->click();
    EXPECT_EQ(dialogs.shown.size(), asked);

    // Yes to the exit question closes the window
    dialogs.Answer(ConfirmAnswer::Yes);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// The finished screen has nothing left to lose, so all five ways out go straight to the list.
TEST_F(GameWindow, FinishedScreenLeadsToTheListWithoutAQuestion)
{
    // Player at (1,1), box at (2,1), aim at (3,1): a single Right pushes the box onto the only aim
    // and ends the level.
    WriteLevel("a.qulev", "A", {"wwwwwwwwww", "wpba     w"});
    const std::function<void(TformMain&)> ways[] = {
        [](TformMain& w) { Press(&w, Qt::Key_Return); },
        [](TformMain& w) { Press(&w, Qt::Key_Space); },
        [](TformMain& w) { Press(&w, Qt::Key_Escape); },
        [](TformMain& w) { w.buttonWinMenu->click(); },
        [](TformMain& w) { w.DoFormMenu(); },
    };
    for (const auto& way : ways) {
        // A new window for each way, since the way before has already left the finished screen.
        auto w = Start({Path("a.qulev")});
        Press(w.get(), Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        way(*w);
        EXPECT_EQ(w->Mode, TformMain::Menu);
        EXPECT_TRUE(dialogs.shown.empty());
        dialogs.Answer(ConfirmAnswer::Yes);
        w->close();
        dialogs.shown.clear();
    }
}

TEST_F(GameWindow, AboutBoxShowsTheControls)
{
    auto w = Start();
    w->buttonHelp->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("inform"));
    const QStringList lines = dialogs.shown[0].text.split(QStringLiteral("\r\n"));
    // At least ten lines, so there is more text after the nine compared below. The {} entries are
    // null strings, which Qt treats as equal to the empty lines from the split.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 9), (QStringList{QStringLiteral("Quorvane - Tamblox"), {}, {}, {}, QStringLiteral("Controls:"),
                                            QStringLiteral("Use the arrow keys to navigate."), {}, {}, {}}));
}

// ---- level loading ----------------------------------------------------------------

TEST_F(GameWindow, LoadLevelResetsCountersAndStartsTheClock)
{
    // Row 1 has an aim at column 3 and the player at column 8; row 2 has an aim at column 2 and
    // two boxes. That makes AimsLeft 2: the "g" at (2,3) becomes a goal cell but is not counted as
    // an aim.
    WriteLevel("a.qulev", "Alpha", {"wwwwwwwwww", "w  a    pw", "w a  b  bw", "w g      w"},
               "clRed\r\n$00999999\r\nclNone");
    auto w = Start();
    w->ShowGame();
    // Stale values are put in first, so the zeros and the empty log further down can only come
    // from the load.
    w->Steps = 5;
    w->Seconds = 9;
    w->MoveLog = {"up"};
    w->Facing = dirLeft;
    w->LoadLevel(Path("a.qulev"));
    EXPECT_EQ(w->LevelTitle, "Alpha");
    // Colour values hold red in the lowest byte, so clRed is 0xFF and clBlue would be 0xFF0000.
    EXPECT_EQ(w->ColorBackground, 0xFFu);
    EXPECT_EQ(w->ColorLineA, 0x999999u);
    EXPECT_EQ(w->ColorLineB, clNone);
    EXPECT_EQ(w->PlayerX, 8);
    EXPECT_EQ(w->PlayerY, 1);
    EXPECT_EQ(w->AimsLeft, 2);
    EXPECT_EQ(w->Steps, 0);
    EXPECT_EQ(w->Seconds, 0);
    EXPECT_TRUE(w->MoveLog.empty());
    EXPECT_EQ(w->Facing, dirLeft); // carried over
    // The player is kept in PlayerX and PlayerY, not on the board; the cell where "p" stood is
    // loaded as plain floor.
    EXPECT_EQ(w->Board[CellIndex(8, 1)], ceFloor);
    EXPECT_EQ(w->Board[CellIndex(2, 3)], ceGoal);
    EXPECT_TRUE(w->tT->isActive());
    EXPECT_EQ(w->labelTime->text(), QStringLiteral("Time: 00:00:00"));

    // a level without "p" leaves the player where it stood
    WriteLevel("nop.qulev", "NoP", {"wwwwwwwwww"});
    w->LoadLevel(Path("nop.qulev"));
    EXPECT_EQ(w->PlayerX, 8);
    EXPECT_EQ(w->PlayerY, 1);
    EXPECT_EQ(w->AimsLeft, 0);

    // the clock ticks
    w->tTTimer();
    EXPECT_EQ(w->Seconds, 1);
    EXPECT_EQ(w->labelTime->text(), QStringLiteral("Time: 00:00:01"));
    w->Seconds = 3599;
    w->tTTimer();
    EXPECT_EQ(w->labelTime->text(), QStringLiteral("Time: 01:00:00"));
}

// The header is stored field by field as its lines are read: title, background, line A, line B. A
// failure therefore leaves the fields before it changed, while counters, log, label and board keep
// the values of the running level.
TEST_F(GameWindow, FailedLoadKeepsWhatEarlierStepsDidAndNothingElse)
{
    WriteLevel("good.qulev", "Good", SmallLevel);
    WriteFile("three.qulev", "Three lines\r\nclRed\r\nclRed\r\n");
    WriteFile("badcolour.qulev", "Bad colour\r\nclBlue\r\nclGreen \r\nclRed\r\n");
    WriteFile("empty.qulev", "");
    auto w = Start({Path("good.qulev")});
    ASSERT_EQ(w->Mode, TformMain::Game);
    // This step gives Steps and the log values that a completed load would wipe, which makes "not
    // reset" visible.
    Press(w.get(), Qt::Key_Right);
    const BoardCells board = w->Board;

    struct Case {
        const char* file;
        QString error;
        std::string titleAfter;
        ColorValue backgroundAfter;
        ColorValue lineAAfter;
    };
    const Case cases[] = {
        {"three.qulev", QStringLiteral("Listenindex überschreitet das Maximum (3)"), "Three lines", 0xFF, 0xFF},
        {"badcolour.qulev", QStringLiteral("'clGreen ' ist kein gültiger Integerwert."), "Bad colour", 0xFF0000, 0xFF},
        {"empty.qulev", QStringLiteral("Listenindex überschreitet das Maximum (0)"), "Bad colour", 0xFF0000, 0xFF},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        // Retry loads whatever LevelFile names, so changing the field sends the bad file through
        // the same path as a real restart.
        w->LevelFile = Path(c.file);
        dialogs.Answer(ConfirmAnswer::Retry);
        dialogs.Answer(ConfirmAnswer::Yes);
        Press(w.get(), Qt::Key_Escape);
        ASSERT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 1u) << c.file;
        EXPECT_EQ(dialogs.Kind(QStringLiteral("error"))[0].text, c.error);
        EXPECT_EQ(w->LevelTitle, c.titleAfter) << c.file;
        EXPECT_EQ(w->ColorBackground, c.backgroundAfter) << c.file;
        EXPECT_EQ(w->ColorLineA, c.lineAAfter) << c.file;
        // later steps did not happen
        EXPECT_EQ(w->labelLevel->text(), QStringLiteral("Good"));
        EXPECT_EQ(w->Steps, 1);
        EXPECT_EQ(w->MoveLog, TextLines{"right"});
        EXPECT_EQ(w->Board, board);
        EXPECT_EQ(w->Mode, TformMain::Game);
        EXPECT_TRUE(w->tT->isActive());
    }

    // a missing file: the information box and no change at all
    dialogs.shown.clear();
    w->LoadLevel(Path("gone.qulev"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("inform"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Level-File does not exist!"));
    EXPECT_EQ(w->LevelTitle, "Bad colour");
}

// A load reads the pictures one by one before it opens the level's header. If one fails, the
// pictures already read stay replaced while title and board still belong to the old level.
TEST_F(GameWindow, MissingOrInvalidPictureStopsTheLoadAfterThePicturesBeforeIt)
{
    WriteLevel("a.qulev", "A", SmallLevel);
    WriteLevel("b.qulev", "B", SmallLevel);
    auto w = Start({Path("a.qulev")});
    ASSERT_EQ(w->labelLevel->text(), QStringLiteral("A"));

    // wall.bmp is replaced by a picture of another size in the skin, box.bmp in AppDir is no bitmap
    CopyPicture("aim.bmp", "b/player_right.bmp");
    // 50 pixels instead of the 30 used for cell pictures in other tests, so the width shows which
    // wall picture is in use.
    QImage big(50, 50, QImage::Format_RGB32);
    big.fill(Qt::red);
    big.save(QString::fromStdString(Path("b/wall.bmp")), "BMP");
    WriteFile("box.bmp", "not a bitmap");
    dialogs.Answer(ConfirmAnswer::Retry);
    dialogs.Answer(ConfirmAnswer::Yes);
    w->LevelFile = Path("b.qulev");
    w->buttonMenu->click();
    ASSERT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(dialogs.Kind(QStringLiteral("error"))[0].text, QStringLiteral("Bitmap ist ungültig."));
    EXPECT_EQ(w->Pictures[TformMain::picWall].Width(), 50); // loaded before box.bmp
    EXPECT_EQ(w->LevelTitle, "A");                          // the header was not read

    // a picture missing everywhere names the file in AppDir
    QFile::remove(QString::fromStdString(Path("box.bmp")));
    dialogs.shown.clear();
    RunHandler([&] { w->LoadLevel(Path("b.qulev")); });
    ASSERT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 1u);
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("error"))[0].text.startsWith(
        QStringLiteral("Datei ") + QString::fromStdString(Path("box.bmp")) + QStringLiteral(" kann nicht geöffnet werden. ")));
}

// ---- moves in the window -------------------------------------------------------------

TEST_F(GameWindow, RefusedMovesChangeNothingAndDoNotRepaint)
{
    // The player stands in the top left corner with a wall to the right and, below, a box that a
    // second wall blocks. All four directions are refused, but Down is refused as a push and so
    // takes another path.
    WriteLevel("a.qulev", "A", {"pw        ", "b         ", "w         "});
    auto w = Start({Path("a.qulev")});
    Settle();
    const int before = paints;
    // Without this check the paint comparison could pass merely because no paint was ever counted.
    ASSERT_GT(before, 0);
    Press(w.get(), Qt::Key_Left); // border
    Press(w.get(), Qt::Key_Up);   // border
    Press(w.get(), Qt::Key_Right); // wall
    Settle();
    EXPECT_EQ(paints, before);
    EXPECT_EQ(w->Steps, 0);
    EXPECT_TRUE(w->MoveLog.empty());

    // a push that moves nothing still repaints (and checks for the end)
    w->AimsLeft = 1;
    Press(w.get(), Qt::Key_Down);
    Settle();
    EXPECT_GT(paints, before);
    EXPECT_EQ(w->Steps, 0);
    EXPECT_EQ(w->PlayerY, 0);
    EXPECT_EQ(w->Facing, dirRight);
    EXPECT_EQ(w->Mode, TformMain::Game);
}

// Covers the order of events in the last move: the result text is made first, then the counters
// are reset, and only then does the move finish its own bookkeeping.
TEST_F(GameWindow, WinningPushShowsTheResultWithTheWinningStepCounted)
{
    WriteLevel("a.qulev", "Tiny win", {"w    ", "pba       ", "  i"});
    auto w = Start({Path("a.qulev")});
    // Down and Up alternate between (0,1) and (0,2), so after twelve steps the player is back
    // beside the box at (1,1).
    for (int i = 0; i < 12; ++i) // walk around without pushing: 12 steps
        Press(w.get(), i % 2 ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(w->Steps, 12);
    w->Seconds = 75;
    // The text shows 13, the twelve steps plus this one. Afterwards Steps is 1, counted up from
    // the reset value, while the log was not emptied and holds all 13 words.
    Press(w.get(), Qt::Key_Right);
    ASSERT_EQ(w->Mode, TformMain::Finished);
    EXPECT_EQ(w->labelMessage->text(),
              QStringLiteral("Congratulations!\n\nYou completed the Level:\nTiny win\n\nSteps:\n13\n\nTime:\n00:01:15"));
    EXPECT_FALSE(w->tT->isActive());
    EXPECT_TRUE(ArrowsFree(*w));
    // the move still counts its step and logs its word after the level ended
    EXPECT_EQ(w->Steps, 1);
    EXPECT_EQ(w->MoveLog.size(), 13u);
    EXPECT_EQ(w->MoveLog.back(), "right");
    EXPECT_EQ(w->PlayerX, 1);
    // further moves do nothing
    w->actionRightExecute();
    EXPECT_EQ(w->PlayerX, 1);
}

// AimsLeft starts at 0, so the check after the first push attempt already succeeds. The message
// counts the attempt as step 1, yet the player stays at column 0 and no word is logged, because
// the wall held the box.
TEST_F(GameWindow, LevelWithoutAimsEndsAtTheFirstPushEvenIfTheBoxStays)
{
    WriteLevel("a.qulev", "No aims", {"pbw", "     g"});
    auto w = Start({Path("a.qulev")});
    Press(w.get(), Qt::Key_Right);
    EXPECT_EQ(w->Mode, TformMain::Finished);
    EXPECT_TRUE(w->labelMessage->text().contains(QStringLiteral("Steps:\n1")));
    EXPECT_EQ(w->PlayerX, 0);
    EXPECT_TRUE(w->MoveLog.empty());
}

// ---- the composed frame ----------------------------------------------------------------

namespace {

// QImage::pixel reports an opaque alpha for RGB32 images, so the alpha byte has to be set here or
// no comparison would match.
QRgb Rgb(ColorValue value) { return 0xFF000000u | ColorToRgb(value); }

// Writes a one-colour square whose bottom left pixel has the key colour; that pixel decides which
// colour is see-through. Passing the key as the main colour gives a fully see-through picture. The
// ASSERT leaves only this helper, not the calling test.
void SolidPicture(const std::string& path, int size, QRgb colour, QRgb key)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, size - 1, key);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

} // namespace

// Checks the paint order from back to front: fill colour, B lines, A lines, then cells and player.
// Row 15 and column 215 are sampled because they lie inside a cell, away from the lines running
// the other way.
TEST_F(GameWindow, FrameDrawsColourLinesCellsAndPlayerAtTheirPixels)
{
    // plain pictures: every picture one colour with a magenta key corner
    const QRgb key = qRgb(255, 0, 255);
    SolidPicture(Path("background.bmp"), 40, key, key); // all see-through
    SolidPicture(Path("wall.bmp"), 30, qRgb(100, 0, 0), key);
    SolidPicture(Path("box.bmp"), 30, qRgb(0, 100, 0), key);
    SolidPicture(Path("player_right.bmp"), 30, qRgb(0, 0, 100), key);
    WriteLevel("a.qulev", "A", {"w", " p", "  b"}, "clWhite\r\nclRed\r\nclBlue");
    auto w = Start({Path("a.qulev")});
    w->ComposeFrame();
    const QImage& f = w->BackBuffer;
    const QRgb white = qRgb(255, 255, 255), red = Rgb(0xFF), blue = Rgb(0xFF0000);

    // B lines at i*40-2 and i*40+2, A lines at i*40 over them
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(f.pixel(i * 40 - 2, 15), blue) << i;
        EXPECT_EQ(f.pixel(i * 40 + 2, 15), blue) << i;
        EXPECT_EQ(f.pixel(i * 40, 15), red) << i;
        EXPECT_EQ(f.pixel(215, i * 40), red) << i;
        EXPECT_EQ(f.pixel(215, i * 40 - 2), blue) << i;
        EXPECT_EQ(f.pixel(i * 40 - 1, 15), white) << i;
        EXPECT_EQ(f.pixel(i * 40 + 1, 15), white) << i;
        // For i = 1 this is (40, 38), where the vertical A line meets a horizontal B line. Red
        // shows that the A lines are drawn after the B lines.
        EXPECT_EQ(f.pixel(i * 40, i * 40 - 2), red) << i; // A crosses B
    }
    // The tenth pair would be at 398 and 402 with its A line at 400, and only 398 falls inside the
    // 400-pixel board.
    EXPECT_EQ(f.pixel(398, 15), blue);  // one B line at the right edge
    EXPECT_EQ(f.pixel(399, 15), white); // no A line at 400
    EXPECT_EQ(f.pixel(0, 15), white);   // none at the left edge
    EXPECT_EQ(f.pixel(2, 15), white);

    // wall at column 0 row 0 covers 5..34, its key corner is left out
    EXPECT_EQ(f.pixel(5, 5), qRgb(100, 0, 0));
    EXPECT_EQ(f.pixel(34, 33), qRgb(100, 0, 0));
    EXPECT_EQ(f.pixel(5, 34), white);
    EXPECT_EQ(f.pixel(4, 5), white);
    EXPECT_EQ(f.pixel(35, 5), white);
    // player at column 1 row 1, box at column 2 row 2
    EXPECT_EQ(f.pixel(45, 45), qRgb(0, 0, 100));
    EXPECT_EQ(f.pixel(85, 85), qRgb(0, 100, 0));

    // the same frame reaches the surface in one piece
    Settle();
    // Converted to RGB32 so the pixels carry the same opaque alpha as the expected values.
    const QImage shown = w->pB->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(45, 45), qRgb(0, 0, 100));
    EXPECT_EQ(shown.pixel(40, 15), red);
}

// With clNone as background there is no fill, and each frame is painted over the last one.
// Whatever is not painted over stays in the buffer.
TEST_F(GameWindow, ColourSwitchedOffLeavesItsElementOutAndTheBufferUncleared)
{
    const QRgb key = qRgb(255, 0, 255);
    SolidPicture(Path("background.bmp"), 40, key, key);
    SolidPicture(Path("player_right.bmp"), 30, qRgb(0, 0, 100), key);
    // Moving down turns the player, so the second frame uses this picture; it has the same colour
    // to keep the check simple.
    SolidPicture(Path("player_down.bmp"), 30, qRgb(0, 0, 100), key);
    WriteLevel("a.qulev", "A", {"p"}, "clNone\r\nclNone\r\nclNone");
    auto w = Start({Path("a.qulev")});
    w->ComposeFrame();
    // nothing but white before the first frame
    EXPECT_EQ(w->BackBuffer.pixel(40, 15), qRgb(255, 255, 255));
    EXPECT_EQ(w->BackBuffer.pixel(38, 15), qRgb(255, 255, 255));
    EXPECT_EQ(w->BackBuffer.pixel(10, 10), qRgb(0, 0, 100));
    // the player moves: its old place keeps the old sprite
    w->actionBottomExecute();
    w->ComposeFrame();
    // The player now covers rows 45 to 74, so the colour at (10, 10) can only be left over from
    // the first frame.
    EXPECT_EQ(w->BackBuffer.pixel(10, 10), qRgb(0, 0, 100));
    EXPECT_EQ(w->BackBuffer.pixel(10, 50), qRgb(0, 0, 100));
}

// Pictures are looked up one at a time, first in the skin directory and then beside the program,
// so a skin may hold just a few. A background that comes from the skin is drawn opaque, the
// program's own see-through.
TEST_F(GameWindow, SkinDirectoryReplacesSomePicturesAndMakesItsBackgroundOpaque)
{
    const QRgb key = qRgb(255, 0, 255);
    SolidPicture(Path("background.bmp"), 40, key, key);
    WriteLevel("levels/My.Skin.qulev", "Skinned", {"w"}, "clWhite\r\nclNone\r\nclNone");
    // the skin directory is beside the program, named after the level file without its last extension
    SolidPicture(Path("My.Skin/wall.bmp"), 30, qRgb(1, 200, 1), key);
    auto w = Start({Path("levels/My.Skin.qulev")});
    w->ComposeFrame();
    EXPECT_EQ(w->BackBuffer.pixel(10, 10), qRgb(1, 200, 1));
    EXPECT_TRUE(w->Pictures[TformMain::picBackground].transparent);
    EXPECT_EQ(w->BackBuffer.pixel(100, 100), qRgb(255, 255, 255)); // see-through background

    SolidPicture(Path("My.Skin/background.bmp"), 40, key, key);
    // Box.bmp exists here only as a directory, so the load must fall back to the program's picture
    // instead of failing.
    QDir().mkpath(QString::fromStdString(Path("My.Skin/box.bmp"))); // a directory does not count
    w->LoadLevel(Path("levels/My.Skin.qulev"));
    EXPECT_FALSE(w->Pictures[TformMain::picBackground].transparent);
    w->ComposeFrame();
    EXPECT_EQ(w->BackBuffer.pixel(100, 100), key); // drawn opaque, key colour and all

    // a level with another name uses the program's pictures again
    WriteLevel("other.qulev", "Other", {"w"});
    w->LoadLevel(Path("other.qulev"));
    EXPECT_TRUE(w->Pictures[TformMain::picBackground].transparent);
    w->ComposeFrame();
    // Both levels have their wall at (0,0), so the skin's colour here would mean that its picture
    // outlived the change of level.
    EXPECT_NE(w->BackBuffer.pixel(10, 10), qRgb(1, 200, 1));
}

// Pictures are drawn at full size without being cut to their cell. The 50-pixel wall at column 3,
// row 4 covers x 125 to 174 and y 165 to 214, so it reaches into column 4 and row 5.
TEST_F(GameWindow, LargePictureReachesIntoLaterCellsWhichCoverIt)
{
    const QRgb key = qRgb(255, 0, 255);
    SolidPicture(Path("background.bmp"), 40, key, key);
    SolidPicture(Path("wall.bmp"), 50, qRgb(200, 0, 0), key);
    SolidPicture(Path("box.bmp"), 30, qRgb(0, 200, 0), key);
    std::vector<std::string> rows(10, "          ");
    rows[4][3] = 'w';
    rows[5][3] = 'b'; // below the wall: drawn later, covers the overlap
    rows[0][0] = 'p';
    WriteLevel("a.qulev", "A", rows, "clWhite\r\nclNone\r\nclNone");
    auto w = Start({Path("a.qulev")});
    w->ComposeFrame();
    EXPECT_EQ(w->BackBuffer.pixel(3 * 40 + 5 + 45, 4 * 40 + 5 + 10), qRgb(200, 0, 0)); // into column 4
    EXPECT_EQ(w->BackBuffer.pixel(3 * 40 + 10, 5 * 40 + 10), qRgb(0, 200, 0));       // box on top
    // This is (130, 202): already in row 5, but above the box, which starts at y 205, so the wall
    // still shows.
    EXPECT_EQ(w->BackBuffer.pixel(3 * 40 + 10, 5 * 40 + 2), qRgb(200, 0, 0));        // overlap above the box
}

TEST_F(GameWindow, AnyFileContentLoadsOrIsReportedWithoutCrashing)
{
    auto w = Start();
    w->ShowGame();
    // A fixed seed gives the same files on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 150; ++round) {
        std::string bytes(std::size_t(random() % 400), '\0');
        const char common[] = "wbapgzuio \r\n\r\nx0123456789clWhite$";
        // About four of five bytes come from characters a level file uses, the rest are arbitrary.
        // The minus one keeps the array's closing zero out of the draw.
        for (char& c : bytes)
            c = (random() % 5) ? common[random() % (sizeof common - 1)] : char(random() % 256);
        // Purely random text mostly fails in the header. Every third round gets a header that
        // loads, so the random rows reach the board as well.
        if (round % 3 == 0) // a valid header over random rows
            bytes = "T\r\nclRed\r\n$FF\r\n0\r\n" + bytes;
        WriteFile("r.qulev", bytes);
        dialogs.shown.clear();
        RunHandler([&] { w->LoadLevel(Path("r.qulev")); });
        for (const auto& shown : dialogs.shown) {
            // Only two complaints are acceptable: too few lines, or a colour that can't be read.
            EXPECT_EQ(shown.kind, QStringLiteral("error"));
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Listenindex")) || shown.text.endsWith(QStringLiteral("ist kein gültiger Integerwert.")))
                << shown.text.toStdString();
        }
        // Must hold after failed loads too, since drawing and the two moves below work from this
        // position.
        EXPECT_TRUE(w->PlayerX >= 0 && w->PlayerX < 10 && w->PlayerY >= 0 && w->PlayerY < 10);
        w->ComposeFrame();
        w->actionRightExecute();
        w->actionBottomExecute();
        // A push in a level without aims finishes it, and the next round needs the window back in
        // play.
        if (w->Mode != TformMain::Game)
            w->ShowGame();
    }
    // a large file with long lines, just under the limit
    WriteFile("big.qulev", "Big\r\nclWhite\r\nclWhite\r\nclWhite\r\n" + std::string(1'000'000, 'w') + "\r\n");
    RunHandler([&] { w->LoadLevel(Path("big.qulev")); });
    EXPECT_EQ(w->LevelTitle, "Big");
    // over it: refused before anything changes
    WriteFile("huge.qulev", "Huge\r\nclWhite\r\nclWhite\r\nclWhite\r\n" + std::string(4'000'000, 'w') + "\r\n");
    dialogs.shown.clear();
    RunHandler([&] { w->LoadLevel(Path("huge.qulev")); });
    // The title is the first field a load stores, so its old value shows that the size was checked
    // before any line was used.
    EXPECT_EQ(w->LevelTitle, "Big");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.toStdString(),
              "Datei " + Path("huge.qulev")
                  + " kann nicht geöffnet werden. The file is larger than 1 MiB, the most read from a file of its kind.");
}
