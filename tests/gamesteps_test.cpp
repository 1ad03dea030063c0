// The player's comfort in the game window: steps taken back and made
// again, and walking by a click on the board.
#include "support/GameFixture.h"

#include "levelfile/TextLines.h"

#include <fstream>
#include <tuple>

using namespace tamblox;

namespace {

// The player at (1,1); a box at (3,1) with an aim at (5,1); a box at (2,3)
// below a right-pointing one-way tile row; walls round it all.
const std::vector<std::string> Room = {
    "wwwwwwwwww",
    "wp b a   w",
    "w        w",
    "w b zz a w",
    "w        w",
    "wwwwwwwwww",
};

struct Snapshot {
    BoardCells board;
    int x, y, aims, steps;
    Direction facing;
    std::size_t logged;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const TformMain& w)
{
    return {w.Board, w.PlayerX, w.PlayerY, w.AimsLeft, w.Steps, w.Facing, w.MoveLog.size()};
}

} // namespace

class GameSteps : public GameFixture {
protected:
    std::unique_ptr<TformMain> w;
    void SetUp() override
    {
        GameFixture::SetUp();
        WriteLevel("room.qulev", "Room", Room);
        w = Start({Path("room.qulev")});
        ASSERT_EQ(w->Mode, TformMain::Game);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key, modifiers);
    }
    void Click(int column, int row)
    {
        QTest::mouseClick(w->pB, Qt::LeftButton, {}, QPoint(column * 40 + 20, row * 40 + 20));
    }
    // Lets a walk run to its end.
    void WaitForWalk()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!w->Walking(), 5000);
    }
};

TEST_F(GameSteps, UndoAndRedoStepsAndPushesWithEveryCounter)
{
    std::vector<Snapshot> seen{Take(*w)};
    // walk, push the box onto its aim and off it again, push the lower box
    // onto and over the one-way tiles (codes 6 to 9 on the board)
    const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down,
                            Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Down,
                            Qt::Key_Right, Qt::Key_Right, Qt::Key_Right};
    for (Qt::Key key : keys) {
        Key(key);
        seen.push_back(Take(*w));
        ASSERT_EQ(seen.back().steps, int(seen.size()) - 1) << "every key here is a step";
    }
    // the box went onto the aim (one aim left) and the lower box onto a tile
    ASSERT_EQ(w->Mode, TformMain::Game);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Snapshot& s) { return s.aims == 1; }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Snapshot& s) {
        return std::any_of(s.board.begin(), s.board.end(), [](CellCode c) { return c >= ceBoxOnRight && c <= ceBoxOnDown; });
    }));
    const TextLines fullLog = w->MoveLog;
    // every step back gives exactly the state before it, Backspace or Ctrl+Z
    for (std::size_t i = seen.size() - 1; i > 0; --i) {
        Key(i % 2 ? Qt::Key_Backspace : Qt::Key_Z, i % 2 ? Qt::NoModifier : Qt::ControlModifier);
        EXPECT_EQ(Take(*w), seen[i - 1]) << i;
        EXPECT_EQ(w->labelSteps->text(), QStringLiteral("Steps: ") + QString::number(seen[i - 1].steps));
    }
    // nothing before the start
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Take(*w), seen[0]);
    // and every step again, Ctrl+Y or Ctrl+Shift+Z
    for (std::size_t i = 1; i < seen.size(); ++i) {
        Key(i % 2 ? Qt::Key_Y : Qt::Key_Z, i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Take(*w), seen[i]) << i;
    }
    EXPECT_EQ(w->MoveLog, fullLog);
    // a new step after a step back ends what could be made again
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Up);
    const Snapshot afterNewStep = Take(*w);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Take(*w), afterNewStep);
    EXPECT_TRUE(w->History.StepsForward() == 0);
    // a refused move is no step: it does not end the redo steps
    for (int guard = 0; w->Steps > 0 && guard < 100; ++guard)
        Key(Qt::Key_Backspace); // back at the start, (1,1), walls above and to the left
    const std::size_t redo = w->History.StepsForward();
    ASSERT_GT(redo, 0u);
    const Snapshot back = Take(*w);
    Key(Qt::Key_Up);
    const Snapshot refused = Take(*w);
    EXPECT_EQ(std::tie(refused.board, refused.x, refused.y, refused.steps, refused.logged),
              std::tie(back.board, back.x, back.y, back.steps, back.logged));
    EXPECT_EQ(w->History.StepsForward(), redo);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GameSteps, ALogSavedAfterUndoHoldsOnlyTheWinningStepsAndReplaysToTheWin)
{
    // a mistake: down and left, taken back
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    // the win: the upper box onto its aim... the level has two aims, so the
    // lower box as well: right along row 3 over the one-way tiles
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left,
                        Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                        Qt::Key_Right})
        Key(key);
    ASSERT_EQ(w->Mode, TformMain::Finished) << w->MoveLog.size();
    EXPECT_TRUE(w->labelMessage->text().contains(QStringLiteral("Steps:\n13")));
    // the completing push cannot be taken back: there is no board
    Key(Qt::Key_Backspace);
    EXPECT_EQ(w->Mode, TformMain::Finished);
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("win.qulog")));
    w->buttonWinLog->click();
    const TextLines log = ReadTextLines(Path("win.qulog"), PlayLogLimit);
    EXPECT_EQ(log.size(), 14u);
    EXPECT_EQ(log[1], "right");
    w->ShowMenu();
    w->ReplayPause = 1;
    w->PlayLog(Path("win.qulog"));
    EXPECT_EQ(w->Mode, TformMain::Finished);
}

TEST_F(GameSteps, NothingIsTakenBackDuringAReplayOrAfterALoad)
{
    Key(Qt::Key_Down);
    WriteTextLines(Path("slow.qulog"), {"room.qulev", "down", "down", "right"});
    w->ReplayPause = 100;
    bool checked = false;
    QTimer::singleShot(150, [&] {
        // the keys are not bound during a replay, nor would the action act
        EXPECT_TRUE(w->actionUndo->shortcuts().isEmpty());
        const Snapshot before = Take(*w);
        w->actionUndoExecute();
        w->actionRedoExecute();
        Click(1, 2);
        EXPECT_EQ(Take(*w), before);
        checked = true;
    });
    w->PlayLog(Path("slow.qulog"));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(w->History.StepsBack() == 0); // the replay loaded the level afresh
}

TEST_F(GameSteps, ClickWalksTheShortestWayStepByStep)
{
    w->WalkPause = 5;
    // to (8,2): round the box at (3,1)
    Click(8, 2);
    EXPECT_TRUE(w->Walking());
    WaitForWalk();
    EXPECT_EQ(std::make_pair(w->PlayerX, w->PlayerY), std::make_pair(8, 2));
    EXPECT_EQ(w->Steps, 8);
    EXPECT_EQ(w->MoveLog.size(), 8u);
    EXPECT_EQ(w->Board[CellIndex(3, 1)], ceBox); // nothing pushed
    // each step can be taken back alone
    Key(Qt::Key_Backspace);
    EXPECT_EQ(w->Steps, 7);
    // through the one-way tiles only their way: from (3,3)... to the left of them
    Click(6, 3);
    WaitForWalk();
    EXPECT_EQ(std::make_pair(w->PlayerX, w->PlayerY), std::make_pair(6, 3));
    const int steps = w->Steps;
    Click(3, 3); // left over the right-pointing tiles: the way round by row 2 or 4
    WaitForWalk();
    EXPECT_EQ(std::make_pair(w->PlayerX, w->PlayerY), std::make_pair(3, 3));
    EXPECT_EQ(w->Steps, steps + 5);
    // a wall, a cell shut off, and the box not next to the player: nothing
    const Snapshot before = Take(*w);
    Click(0, 0);
    Click(3, 1);
    EXPECT_FALSE(w->Walking());
    EXPECT_EQ(Take(*w), before);
}

TEST_F(GameSteps, ClickOnABoxNextToThePlayerPushesIt)
{
    Key(Qt::Key_Right); // player at (2,1), box at (3,1)
    Click(3, 1);
    EXPECT_EQ(w->Board[CellIndex(4, 1)], ceBox);
    EXPECT_EQ(w->PlayerX, 3);
    EXPECT_EQ(w->MoveLog.back(), "right");
    // a right click or a click outside the board does nothing
    QTest::mouseClick(w->pB, Qt::RightButton, {}, QPoint(5 * 40 + 20, 2 * 40 + 20));
    EXPECT_EQ(w->PlayerX, 3);
}

TEST_F(GameSteps, AKeyOrAModeChangeEndsAWalk)
{
    w->WalkPause = 200;
    Click(8, 4);
    ASSERT_TRUE(w->Walking());
    const int stepsAtOnce = w->Steps;
    EXPECT_EQ(stepsAtOnce, 1); // the first step at once
    Key(Qt::Key_Up);
    EXPECT_FALSE(w->Walking());
    // the walk's timer is stopped, so nothing pending can step
    const int stepsAfterKey = w->Steps;
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Steps, stepsAfterKey);

    Click(8, 4);
    ASSERT_TRUE(w->Walking());
    w->ShowMenu();
    EXPECT_FALSE(w->Walking());
}

TEST_F(GameSteps, TheAboutBoxNamesTheComfortControlsAfterTheKeys)
{
    w->DoFormHelp();
    const QStringList lines = dialogs.Kind("inform")[0].text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 6), (QStringList{QStringLiteral("Quorvane - Tamblox"), {}, {}, {}, QStringLiteral("Controls:"),
                                            QStringLiteral("Use the arrow keys to navigate.")}));
    EXPECT_TRUE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("Ctrl+Z")));
    EXPECT_TRUE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("click")));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[lines.size() - 4].startsWith(QStringLiteral("H makes the first move of a shortest solution")));
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(QStringLiteral("F5 reads the level list again")));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("C opens a pack or a collection")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("F1 shows the help")));
}
