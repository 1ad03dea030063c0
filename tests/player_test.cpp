// The player's comforts beyond playing a level: the help
// window, the marks of the levels solved in the list, the zoom and the key
// to the next level after a win.
#include "support/GameFixture.h"

#include "records/PlayerSettings.h"
#include "records/RecordBook.h"
#include "levelfile/TextLines.h"

#include <QLabel>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace tamblox;

// Drives a real window by key presses and reads the results back from its public members and from
// settings.txt. That file outlasts a window, so it has to go before and after each test, or a zoom
// or mark setting of one test would change the next.
class Player : public GameFixture {
protected:
    // Each test starts, and leaves the others, with the settings' defaults.
    void SetUp() override
    {
        GameFixture::SetUp();
        // A missing file is no failure here, as the result of the removal is not looked at. The
        // directory's name has to end in a separator, since the file name is appended to it
        // directly.
        std::remove((UserRecordsDirectory() + "settings.txt").c_str());
    }
    void TearDown() override
    {
        std::remove((UserRecordsDirectory() + "settings.txt").c_str());
        GameFixture::TearDown();
    }

    // Fits the row "wp b aw" with the level at its start: the player goes from column 1 to 2, then
    // pushes the box from 3 to 4 and on to the goal at 5, three steps in all. A failed assertion
    // ends this helper but not the test that called it.
    void WinOne(TformMain* w)
    {
        for (int i = 0; i < 3; ++i)
            Press(w, Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        // Work on the records goes on after the win. Events are processed until it is done, for at
        // most ten seconds, so that a window closed or marks read afterwards find the new record.
        QTRY_VERIFY_WITH_TIMEOUT(!w->RecordsBusy(), 10000);
    }
};

TEST_F(Player, F1ShowsTheHelpBesideTheGameWhichGoesOnUntouched)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start({Path("one.qulev")});
    // One step to the free column 2, short of the box: the level stays unsolved and the count to
    // compare later is not zero.
    Press(w.get(), Qt::Key_Right);
    const int steps = w->Steps;
    const bool clockRuns = w->tT->isActive();
    // beside the game, where the screen has room, not over it
    w->ScreenArea = [] { return QRect(0, 0, 1280, 1024); };
    // The made-up screen keeps the result independent of the machine. A window about 422 wide (a
    // third of the 1266 it has at zoom 3) placed at 430 leaves some 428 pixels free on its right.
    w->move(430, 295);
    QTest::keyClick(w.get(), Qt::Key_F1);
    // Fatal, because the lines below use the pointer.
    ASSERT_TRUE(w->helpWindow);
    EXPECT_TRUE(w->helpWindow->isVisible());
    EXPECT_FALSE(w->helpWindow->frameGeometry().intersects(w->frameGeometry()))
        << w->helpWindow->frameGeometry().x() << " " << w->frameGeometry().right();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->helpWindow));
    const QString text = w->helpWindow->Text();
    for (const char* part : {"The goal", "Arrow keys", "Escape", "Backspace or Ctrl+Z", "H: a hint", "F1",
                             "One-way tiles", "The hint", "records.txt", "Best plays"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // the four one-way tiles drawn with their pictures
    int tiles = 0;
    // Labels that carry text have a null pixmap and add 0, so the sum counts pictures. Another
    // picture in the help window would change it.
    for (QLabel* label : w->helpWindow->findChildren<QLabel*>())
        tiles += !label->pixmap().isNull();
    EXPECT_EQ(tiles, 4);
    // The key goes to the help window itself; the mode, steps and clock compared below show that
    // the game took no notice of it.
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
        // The block destroys the first window before the second starts, so the mark must come from
        // what was stored on disk.
        auto w = Start({Path("one.qulev")});
        WinOne(w.get());
    }
    auto w = Start();
    ASSERT_EQ(w->listBoxLevels->count(), 2);
    // Taken before the marks are switched on, as the reference for both picture comparisons below.
    const QImage plain = w->listBoxLevels->grab().toImage();
    // Captures the pointer by reference, so after the restart it reads the new window's list. It
    // must not be called between the reset and the new start, when the pointer is null.
    auto mark = [&](int row) { return w->listBoxLevels->item(row)->data(LevelRowDelegate::MarkRole).toInt(); };
    EXPECT_EQ(mark(0), LevelRowDelegate::NoMark);
    Press(w.get(), Qt::Key_P);
    EXPECT_EQ(mark(0), LevelRowDelegate::SolvedOptimally); // 3 steps, the optimum
    EXPECT_EQ(mark(1), LevelRowDelegate::NoMark);
    EXPECT_NE(w->listBoxLevels->grab().toImage(), plain);
    // Without the reset, the assignment would build the new window first and destroy the old one
    // after it.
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
    // Stands in for the real restart and counts the requests, so the same window can go on being
    // tested.
    w->StartAnew = [&] { ++startedAnew; };
    w->ScreenArea = [] { return QRect(0, 0, 1920, 1080); };
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier); // in a level: nothing
    EXPECT_EQ(startedAnew, 0);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 1);
    w->ShowMenu();
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 1);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 2);
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier); // as it is: no start anew
    EXPECT_EQ(startedAnew, 1);
    // Going back to 1 is a change like any other and asks for a restart too.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 2);
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 1);
}

TEST_F(Player, AZoomThatDoesNotFitTheScreenOrCannotBeKeptIsSaidAndNotTaken)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto w = Start();
    int startedAnew = 0;
    w->StartAnew = [&] { ++startedAnew; };
    // a 1280 by 1024 screen: twice fits, three times (1266 by 1479) does not
    w->ScreenArea = [] { return QRect(0, 0, 1280, 1024); };
    // The width of 1266 would fit into 1280; it is the height of 1479 against 1024 that rules zoom
    // 3 out.
    QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 0);
    ASSERT_FALSE(dialogs.Kind("inform").empty());
    const QString said = dialogs.Kind("inform").back().text;
    // The text is compared up to the first two digits of the width, so a window some pixels wider
    // or narrower than 1266 still passes.
    EXPECT_TRUE(said.startsWith(QStringLiteral("Zoom 3 does not fit on this screen: the window would be 12"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("and the screen has room for 1280 by 1024. The zoom stays as it is.")))
        << said.toStdString();
    EXPECT_EQ(ReadPlayerSettings(UserRecordsDirectory()).zoom, 1);
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 1);
    // Back at zoom 1, the Ctrl+2 further down is a change again and really tries to write the
    // settings.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 2);

    // the settings cannot be written (their directory is a file): the
    // error is said, and nothing starts anew
    const std::string directory = UserRecordsDirectory();
    // The last character, the separator, is cut off so that a plain file can take the directory's
    // own name.
    std::filesystem::remove_all(directory.substr(0, directory.size() - 1));
    std::ofstream(directory.substr(0, directory.size() - 1)) << "a file";
    const std::size_t errors = dialogs.Kind("error").size();
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 2);
    ASSERT_EQ(dialogs.Kind("error").size(), errors + 1);
    EXPECT_TRUE(dialogs.Kind("error").back().text.contains(QStringLiteral("settings.txt")));
    // The value in memory must not run ahead of the one that could not be stored.
    EXPECT_EQ(w->Settings.zoom, 1);
    std::filesystem::remove(directory.substr(0, directory.size() - 1)); // the directory back for what follows
}

TEST_F(Player, TheSettingsFileIsNeverWrittenThroughALinkNorOverAFileNotOurs)
{
    const std::string directory = UserRecordsDirectory();
    std::filesystem::create_directories(directory);
    const std::string victim = AppDir() + "victim.txt";
    std::ofstream(victim) << "victim\n";
    std::filesystem::create_symlink(victim, directory + "settings.txt");
    auto w = Start();
    // Switching the marks makes the window write its settings, which meets the link just laid.
    Press(w.get(), Qt::Key_P);
    EXPECT_EQ(ReadFileBytes(victim, 100), "victim\n");
    EXPECT_FALSE(std::filesystem::is_symlink(directory + "settings.txt"));
    EXPECT_TRUE(ReadPlayerSettings(directory).marks);
    // the link is kept aside, as is a file of other content
    std::filesystem::remove(directory + "settings.txt");
    std::ofstream(directory + "settings.txt") << "something else\n";
    // The window goes by the settings it holds in memory: the second press switches the marks off,
    // whatever the file now contains.
    Press(w.get(), Qt::Key_P);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        aside += entry.path().filename().string().rfind("settings.txt.unreadable-", 0) == 0;
    // One for the link and one for the foreign text. The proper settings file removed in between
    // was deleted by the test and does not count.
    EXPECT_EQ(aside, 2);
    EXPECT_FALSE(ReadPlayerSettings(directory).marks);
}

TEST_F(Player, AStartAnewAtZoomOneDropsTheFactorOfTheRunBefore)
{
    // The environment belongs to the whole process, so both variables are put back at the end.
    // Their presence is kept separately, because qgetenv gives an empty value for an unset
    // variable as well as for an empty one.
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR"), base = qgetenv("QUORVANE_TAMBLOX_BASE_SCALE");
    const bool hadFactor = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const bool hadBase = qEnvironmentVariableIsSet("QUORVANE_TAMBLOX_BASE_SCALE");
    // started without a desktop factor, then anew at zoom 2, then at zoom 1
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QUORVANE_TAMBLOX_BASE_SCALE");
    WritePlayerSettings(UserRecordsDirectory(), {false, 2, {}});
    UsePlayersZoom();
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR").toDouble(), 2.0);
    WritePlayerSettings(UserRecordsDirectory(), {false, 1, {}});
    // The second call sees the environment left by the first, as a restarted program would. The
    // 2.0 found there must not be taken for the desktop's own factor.
    UsePlayersZoom();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    // a desktop factor stays under every zoom
    qunsetenv("QUORVANE_TAMBLOX_BASE_SCALE");
    qputenv("QT_SCALE_FACTOR", "1.5");
    // The settings still say zoom 1 here, so the desktop's 1.5 comes through unchanged.
    UsePlayersZoom();
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR").toDouble(), 1.5);
    WritePlayerSettings(UserRecordsDirectory(), {false, 2, {}});
    UsePlayersZoom();
    // 1.5 from the desktop times zoom 2. Had the factor not been remembered, a later zoom would
    // multiply an already multiplied value.
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR").toDouble(), 3.0);
    hadFactor ? qputenv("QT_SCALE_FACTOR", factor) : qunsetenv("QT_SCALE_FACTOR");
    hadBase ? qputenv("QUORVANE_TAMBLOX_BASE_SCALE", base) : qunsetenv("QUORVANE_TAMBLOX_BASE_SCALE");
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
    // Rows count from 0, so 1 is the second level.
    EXPECT_EQ(w->LevelIndex, 1);
    // after the last level: nothing more
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right})
        Press(w.get(), key);
    // In "wpb a w" the box stands next to the player at column 2, so two steps bring it to the
    // goal at 4.
    ASSERT_EQ(w->Mode, TformMain::Finished);
    Press(w.get(), Qt::Key_N);
    EXPECT_EQ(w->Mode, TformMain::Finished);
}
