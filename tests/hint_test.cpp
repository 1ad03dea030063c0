// The hint key in the game window: H asks the checker about the position on
// the board and acts on its answer.
#include "support/GameFixture.h"

using namespace tamblox;

class HintInTheGame : public GameFixture {};

TEST_F(HintInTheGame, HTakesBackWhatLostTheLevelThenWalksTheSolution)
{
    // The box pushed into the top-right corner, then two steps away.
    WriteLevel("corner.qulev", "Corner", {"wwwwww", "w    w", "w  b w", "w p aw", "wwwwww"});
    auto w = Start({Path("corner.qulev")});
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down})
        Press(w.get(), key);
    ASSERT_EQ(w->Steps, 7);
    dialogs.Answer(ConfirmAnswer::Yes);
    Press(w.get(), Qt::Key_H);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.Kind("confirm").size(), std::size_t(1), 10000);
    EXPECT_TRUE(dialogs.Kind("confirm")[0].text.startsWith(QStringLiteral("This position cannot be won any more. "
                                                                          "Taking back the last 3 steps")));
    EXPECT_EQ(w->Steps, 4);
    // from there, hint after hint to the win: round the box and push it
    // down, 5 moves, as few as can be
    int hinted = 0;
    for (; hinted < 10 && w->Mode == TformMain::Game; ++hinted) {
        const int before = w->Steps;
        Press(w.get(), Qt::Key_H);
        QTRY_VERIFY_WITH_TIMEOUT(w->Mode != TformMain::Game || w->Steps == before + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->HintRunning(), 10000);
    }
    EXPECT_EQ(w->Mode, TformMain::Finished);
    EXPECT_EQ(hinted, 5);
    // the counter goes on from the steps kept: 7 made, 3 taken back, 5 hinted
    EXPECT_NE(w->labelMessage->text().indexOf(QStringLiteral("Steps:\n9")), -1) << w->labelMessage->text().toStdString();
}

TEST_F(HintInTheGame, AHintWhileOneIsComputedOrDuringAReplayDoesNothing)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start({Path("one.qulev")});
    Press(w.get(), Qt::Key_H);
    Press(w.get(), Qt::Key_H); // while the first runs, or after it: one step each at most
    // The answer is handled (or dropped) before the worker is let go, so
    // nothing is left to come once none runs.
    QTRY_VERIFY_WITH_TIMEOUT(!w->HintRunning() && w->Steps >= 1, 10000);
    EXPECT_LE(w->Steps, 2);
    // the player moves on before the answer comes: it is not used
    const int steps = w->Steps;
    w->actionHintExecute();
    Press(w.get(), Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(!w->HintRunning(), 10000);
    EXPECT_EQ(w->Steps, steps + 1);
    EXPECT_TRUE(dialogs.shown.empty());
    // during a replay H is no key of the game, and the hint does nothing
    w->Replaying = true;
    w->actionHintExecute();
    EXPECT_FALSE(w->HintRunning());
    w->Replaying = false;
}

TEST_F(HintInTheGame, AnAnswerThatComesWhileABoxIsOpenIsDropped)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start({Path("one.qulev")});
    // H, then Escape at once: the answer comes while the question is open
    dialogs.confirmAnswers.push_back([&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->HintRunning(); }, 10000));
        return ConfirmAnswer::No;
    });
    Press(w.get(), Qt::Key_H);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_EQ(w->Steps, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u); // the question only: no box of the hint over it
    EXPECT_EQ(w->HintsTaken, 0);
}

TEST_F(HintInTheGame, AWinWithHintsIsRecordedAsSuchAndShownSoAfterARestart)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    {
        auto w = Start({Path("one.qulev")});
        Press(w.get(), Qt::Key_H);
        QTRY_VERIFY_WITH_TIMEOUT(!w->HintRunning() && w->Steps == 1, 10000);
        Press(w.get(), Qt::Key_Right);
        Press(w.get(), Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        QTRY_VERIFY_WITH_TIMEOUT(!w->RecordsBusy(), 10000);
    }
    auto w = Start();
    EXPECT_EQ(w->listBoxLevels->item(0)->toolTip(), QStringLiteral("Solved with 1 hint: 3 steps"));
}
