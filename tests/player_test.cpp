// What the game adds for the player beyond the described window: the help
// window, the marks of the levels solved in the list, the zoom and the key
// to the next level after a win.
#include "support/GameFixture.h"

#include "records/PlayerSettings.h"
#include "records/RecordBook.h"

#include <QLabel>
#include <QTest>

#include <cstdio>

using namespace tamblox;

class Player : public GameFixture {
protected:
    // Each test starts, and leaves the others, with the settings' defaults.
    void SetUp() override
    {
        GameFixture::SetUp();
        std::remove((UserRecordsDirectory() + "settings.txt").c_str());
    }
    void TearDown() override
    {
        std::remove((UserRecordsDirectory() + "settings.txt").c_str());
        GameFixture::TearDown();
    }

    void WinOne(TformMain* w)
    {
        for (int i = 0; i < 3; ++i)
            Press(w, Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        QTRY_VERIFY_WITH_TIMEOUT(!w->RecordsBusy(), 10000);
    }
};

TEST_F(Player, F1ShowsTheHelpBesideTheGameWhichGoesOnUntouched)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start({Path("one.qulev")});
    Press(w.get(), Qt::Key_Right);
    const int steps = w->Steps;
    const bool clockRuns = w->tT->isActive();
    QTest::keyClick(w.get(), Qt::Key_F1);
    ASSERT_TRUE(w->helpWindow);
    EXPECT_TRUE(w->helpWindow->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->helpWindow));
    const QString text = w->helpWindow->Text();
    for (const char* part : {"The goal", "Arrow keys", "Escape", "Backspace or Ctrl+Z", "H: a hint", "F1",
                             "One-way tiles", "The hint", "records.txt", "Best plays"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // the four one-way tiles drawn with their pictures
    int tiles = 0;
    for (QLabel* label : w->helpWindow->findChildren<QLabel*>())
        tiles += !label->pixmap().isNull();
    EXPECT_EQ(tiles, 4);
    QTest::keyClick(w->helpWindow, Qt::Key_Escape);
    EXPECT_FALSE(w->helpWindow->isVisible());
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->Steps, steps);
    EXPECT_EQ(w->tT->isActive(), clockRuns);
}

TEST_F(Player, MarksOfTheLevelsSolvedOnRequestKeptAcrossStartsAndTheListAsItWasWithout)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    WriteLevel("two.qulev", "Two", {"wwwwwww", "wpb a w", "wwwwwww"});
    {
        auto w = Start({Path("one.qulev")});
        WinOne(w.get());
    }
    auto w = Start();
    ASSERT_EQ(w->listBoxLevels->count(), 2);
    const QImage plain = w->listBoxLevels->grab().toImage();
    auto mark = [&](int row) { return w->listBoxLevels->item(row)->data(LevelRowDelegate::MarkRole).toInt(); };
    EXPECT_EQ(mark(0), LevelRowDelegate::NoMark);
    Press(w.get(), Qt::Key_P);
    EXPECT_EQ(mark(0), LevelRowDelegate::SolvedOptimally); // 3 steps, the optimum
    EXPECT_EQ(mark(1), LevelRowDelegate::NoMark);
    EXPECT_NE(w->listBoxLevels->grab().toImage(), plain);
    w.reset();
    w = Start();
    EXPECT_EQ(mark(0), LevelRowDelegate::SolvedOptimally);
    Press(w.get(), Qt::Key_P);
    EXPECT_EQ(mark(0), LevelRowDelegate::NoMark);
    EXPECT_EQ(w->listBoxLevels->grab().toImage(), plain); // pixel for pixel
}

TEST_F(Player, TheZoomIsKeptAndTakesEffectAtAStartAnewFromTheListOnly)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start({Path("one.qulev")});
    int startedAnew = 0;
    w->StartAnew = [&] { ++startedAnew; };
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier); // in a level: nothing
    EXPECT_EQ(startedAnew, 0);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 1);
    w->ShowMenu();
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 1);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 2);
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier); // as it is: no start anew
    EXPECT_EQ(startedAnew, 1);
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 2);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 1);
}

TEST_F(Player, AfterAWinNLoadsTheNextLevelOfTheList)
{
    WriteLevel("a.qulev", "Level 1", {"wwwwwww", "wp b aw", "wwwwwww"});
    WriteLevel("b.qulev", "Level 2", {"wwwwwww", "wpb a w", "wwwwwww"});
    auto w = Start();
    Press(w.get(), Qt::Key_N); // in the list: nothing
    EXPECT_EQ(w->Mode, TformMain::Menu);
    w->listBoxLevels->setCurrentRow(0);
    Press(w.get(), Qt::Key_Return);
    ASSERT_EQ(w->Mode, TformMain::Game);
    Press(w.get(), Qt::Key_N); // while playing: nothing
    EXPECT_EQ(w->LevelFile, Path("a.qulev"));
    WinOne(w.get());
    Press(w.get(), Qt::Key_N);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelFile, Path("b.qulev"));
    EXPECT_EQ(w->LevelIndex, 1);
    // after the last level: nothing more
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right})
        Press(w.get(), key);
    ASSERT_EQ(w->Mode, TformMain::Finished);
    Press(w.get(), Qt::Key_N);
    EXPECT_EQ(w->Mode, TformMain::Finished);
}
