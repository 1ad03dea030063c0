// Starting a program and waiting for it, and the editor's test play.
#include "support/EditorFixture.h"
#include "support/FileSizeLimit.h"

#include "levelfile/TextLines.h"
#include "platform/uShellExecute.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QWheelEvent>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tamblox;

namespace {

// A stand-in for the game: records its arguments, its working directory and
// the level it was given, then does what game.mode says (shell commands).
const char* const StandInGame = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s|%s|%s\n' "$#" "$1" "$(pwd)" >> "$here/game.log"
[ -f "$1" ] && cat "$1" > "$here/game.seen"
[ -f "$here/game.mode" ] && eval "$(cat "$here/game.mode")"
exit 0
)sh";

} // namespace

class TestPlay : public EditorFixture {
protected:
    void InstallGame(const std::string& mode = "", mode_t permissions = 0755)
    {
        // The script is written again on each call and its permissions are set after that, so one
        // test can install it several times with different ones; without an execute bit the start
        // fails.
        WriteFile("quorvane_tamblox", StandInGame);
        ::chmod(Path("quorvane_tamblox").c_str(), permissions);
        SetMode(mode);
    }
    // The script reads this file when it starts, so a change affects the next game and not one
    // that has already got past reading it. An empty mode does nothing, and the script ends with
    // 0.
    void SetMode(const std::string& mode) { WriteFile("game.mode", mode); }
    // One line for each start, in the form "1|the level's path|the working directory", the first
    // part being the number of arguments.
    std::vector<std::string> GameLog() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : SplitTextLines(ReadFile("game.log")))
            lines.push_back(line);
        return lines;
    }
    QStringList TemporaryFiles() const
    {
        return QDir(QString::fromStdString(AppDir())).entryList({QStringLiteral("*.tmp.qulev")}, QDir::Files);
    }

    // What the windows looked like while the game ran.
    struct During {
        bool sampled = false;
        // The opposite of what the test expects during the wait, so a sample that was never taken
        // cannot pass for a good one.
        bool levelEnabled = true, toolbarEnabled = true, menuEnabled = false, minimised = false;
    };
    // To be called before the Test command is triggered: the trigger returns only when the game
    // has ended, so the timer has to fire in the event loop that runs during the wait. The sample
    // is read through Sampled() afterwards; the value returned here is a blank one.
    During SampleWhileWaiting(int afterMs)
    {
        auto during = std::make_shared<During>();
        QTimer::singleShot(afterMs, [this, during] {
            during->sampled = true;
            during->levelEnabled = level->isEnabled();
            during->toolbarEnabled = toolbar->isEnabled();
            during->menuEnabled = menu->isEnabled();
            during->minimised = level->windowState() & Qt::WindowMinimized;
        });
        duringResults_.push_back(during);
        return {};
    }
    const During& Sampled(std::size_t i = 0) const { return *duringResults_.at(i); }

private:
    // Shared with the timer's function, so a sample keeps its place in memory when the vector
    // grows.
    std::vector<std::shared_ptr<During>> duringResults_;
};

// ---- ShellExecuteAndWait -----------------------------------------------------------

TEST_F(TestPlay, ShellExecuteGivesTheExitCodeOrMinusOne)
{
    InstallGame();
    const std::string game = Path("quorvane_tamblox");
    // A game ended by a signal is reported as a shell would do it, 128 plus the signal's number:
    // 137 for SIGKILL, which is 9. $$ is the script's own process, so the signal hits the very
    // program that was started.
    const std::pair<const char*, int> cases[] = {
        {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -SEGV $$", 128 + SIGSEGV}, {"kill -KILL $$", 128 + SIGKILL},
    };
    for (auto [mode, code] : cases) {
        SetMode(mode);
        EXPECT_EQ(ShellExecuteAndWait("open", game, {"x"}, AppDir(), SW_SHOW, true), code) << mode;
    }
    // Three ways a start can fail: no such file, a file without an execute bit, and a directory.
    // All give -1, which no exit code from 0 to 255 can be mistaken for.
    EXPECT_EQ(ShellExecuteAndWait("open", Path("missing"), {}, AppDir(), SW_SHOW, true), -1);
    ::chmod(game.c_str(), 0644);
    EXPECT_EQ(ShellExecuteAndWait("open", game, {}, AppDir(), SW_SHOW, true), -1);
    EXPECT_EQ(ShellExecuteAndWait("open", AppDir(), {}, AppDir(), SW_SHOW, true), -1);
}

TEST_F(TestPlay, ShellExecuteHandsOverOneArgumentAndTheDirectoryAndHandlesEventsMeanwhile)
{
    InstallGame("sleep 0.4");
    // Spaces, quotes, a semicolon and $( ) would be split or carried out if the argument went
    // through a shell unquoted. The log line must show it unchanged, with a count of 1.
    const std::string argument = AppDir() + "a level; with $(spaces) \"and\" 'quotes'.qulev";
    int fired = 0;
    QTimer::singleShot(100, [&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShellExecuteAndWait("open", Path("quorvane_tamblox"), {argument}, AppDir(), SW_SHOW, true), 0);
    // The game sleeps for 400 ms; the bound is a little lower, to leave room for inexact timing.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_EQ(fired, 1); // events went on during the wait
    ASSERT_EQ(GameLog().size(), 1u);
    std::string directory = AppDir();
    // AppDir() ends in a slash, which pwd does not print.
    directory.pop_back();
    EXPECT_EQ(GameLog()[0], "1|" + argument + "|" + directory);

    // without waiting: 0 once started
    SetMode("");
    EXPECT_EQ(ShellExecuteAndWait("open", Path("quorvane_tamblox"), {"y"}, AppDir(), SW_SHOW, false), 0);
    // Even without waiting, a program that cannot be started has to be known by the time the call
    // returns.
    EXPECT_EQ(ShellExecuteAndWait("open", Path("missing"), {"y"}, AppDir(), SW_SHOW, false), -1);
}

// ---- the Test command ---------------------------------------------------------------

TEST_F(TestPlay, WithoutTheGameTestDoesNothing)
{
    Start();
    // Listed before the trigger, so the comparison below shows a leftover file of whatever name.
    const QStringList before = QDir(QString::fromStdString(AppDir())).entryList(QDir::Files);
    menu->menuTest->trigger();
    EXPECT_EQ(QDir(QString::fromStdString(AppDir())).entryList(QDir::Files), before);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(level->isEnabled());
    // a directory of the game's name is no game either
    QDir(QString::fromStdString(AppDir())).mkdir(QStringLiteral("quorvane_tamblox"));
    menu->menuTest->trigger();
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(TestPlay, TheGamePlaysATemporaryCopyWhileTheEditorWaitsDisabled)
{
    InstallGame("printf '%s' \"$QUORVANE_TAMBLOX_TEST_LEVEL\" > \"$here/game.env\"; sleep 0.3");
    Start();
    // The title, the colour and the cells are changed in the open editor and not saved, so the
    // game can only get them if the test play writes out the current state.
    toolbar->SetTitleBytes("Under test");
    toolbar->checkBoxLColorB->setChecked(false);
    level->Grid[CellIndex(1, 1)] = cePlayer;
    level->Grid[CellIndex(2, 1)] = ceBox;
    level->Grid[CellIndex(3, 1)] = ceAim;
    const BoardCells grid = level->Grid;
    const TextLines expected = level->LevelLines();
    // Halfway through the 0.3 seconds the game sleeps, when the windows must already be disabled
    // and minimised.
    SampleWhileWaiting(150);
    menu->menuTest->trigger();

    ASSERT_EQ(GameLog().size(), 1u);
    const std::string log = GameLog()[0];
    const std::string prefix = "1|" + AppDir();
    ASSERT_EQ(log.substr(0, prefix.size()), prefix);
    // The part between the directory and the next bar: "1|/a/512.tmp.qulev|/a" with the directory
    // "/a/" gives "512.tmp.qulev".
    const std::string name = log.substr(prefix.size(), log.find('|', prefix.size()) - prefix.size());
    // the tick count in decimal, then ".tmp.qulev"
    ASSERT_GT(name.size(), 10u);
    EXPECT_EQ(name.substr(name.size() - 10), ".tmp.qulev");
    const std::string digits = name.substr(0, name.size() - 10);
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) << name;
    // No leading zeros, though a tick count of zero itself is allowed.
    EXPECT_TRUE(digits == "0" || digits[0] != '0');
    std::string directory = AppDir();
    directory.pop_back();
    EXPECT_EQ(log.substr(log.rfind('|') + 1), directory);
    // The script's copy is compared, as the temporary file itself is gone by now.
    EXPECT_EQ(SplitTextLines(ReadFile("game.seen")), expected);
    EXPECT_EQ(SplitTextLines(ReadFile("game.seen"))[3], "clNone");
    // the game is told which level is the test's (it keeps no record of it)
    EXPECT_EQ(ReadFile("game.env"), AppDir() + name);
    // The variable is meant for the game alone and must not stay in the editor's own environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QUORVANE_TAMBLOX_TEST_LEVEL"));

    ASSERT_TRUE(Sampled().sampled);
    EXPECT_FALSE(Sampled().levelEnabled);
    EXPECT_FALSE(Sampled().toolbarEnabled);
    EXPECT_TRUE(Sampled().menuEnabled);
    EXPECT_TRUE(Sampled().minimised);
    // afterwards: enabled, restored, the file gone, the level unchanged
    EXPECT_TRUE(level->isEnabled());
    EXPECT_TRUE(toolbar->isEnabled());
    EXPECT_FALSE(level->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(menu->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_EQ(level->Grid, grid);
    EXPECT_EQ(toolbar->TitleBytes(), "Under test");
    EXPECT_EQ(toolbar->panelLColorB->Color(), clNone);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TestPlay, TheCanvasTakesNoInputWhileTheGameRuns)
{
    InstallGame("sleep 0.4");
    Start();
    level->Grid[CellIndex(2, 2)] = ceBox;
    int drags = 0;
    level->StartDrag = [&] { ++drags; };
    const BoardCells grid = level->Grid;
    // Shows that the timer fired during the wait. Without this check an unchanged board would
    // prove nothing.
    bool tried = false;
    QTimer::singleShot(150, [&] {
        tried = true;
        // Point (15, 15) lies in cell (0, 0), as the last check of this test confirms, and (95,
        // 95) is on the box placed in cell (2, 2).
        QWidget* canvas = level->pB;
        // the real canvas, as the mouse reaches it: clicks on an empty and
        // on an occupied cell, a double click, a grab for a drag, the wheel
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(15, 15));
        QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(95, 95));
        QTest::mouseDClick(canvas, Qt::RightButton, {}, QPoint(55, 15));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(55, 15));
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(95, 95));
        QTest::mouseMove(canvas, QPoint(135, 95));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(135, 95));
        QWheelEvent wheel(QPointF(15, 15), canvas->mapToGlobal(QPointF(15, 15)), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
        // a drop of a drag of the canvas itself
        auto* data = new QMimeData;
        // The event does not take over the data, so it is deleted by hand below, once the event
        // has been delivered.
        QDropEvent drop(QPointF(135, 95), Qt::MoveAction, data, Qt::LeftButton, {});
        level->DragFrom = QPoint(95, 95);
        QCoreApplication::sendEvent(canvas, &drop);
        EXPECT_FALSE(drop.isAccepted());
        delete data;
    });
    menu->menuTest->trigger();
    ASSERT_TRUE(tried);
    EXPECT_EQ(level->Grid, grid);
    EXPECT_EQ(drags, 0);
    // enabled again, the canvas takes clicks as before
    QTest::mouseClick(level->pB, Qt::LeftButton, {}, QPoint(15, 15));
    // The counterpart to the checks above: the same left click that was ignored during the game
    // now sets a wall, so it was the disabled window that held it back.
    EXPECT_EQ(Cell(0, 0), ceWall);
}

TEST_F(TestPlay, TheTemporaryFileIsMadeAnewNeverThroughAPlantedLink)
{
    InstallGame();
    Start();
    level->Grid[CellIndex(1, 1)] = cePlayer;
    // Has to exist before the links are counted: QDir lists a link under Files only if it leads to
    // a file.
    WriteFile("victim.txt", "victim\n");
    // links at the names of the next few seconds' ticks
    const std::uint32_t now = GetTickCount();
    // The temporary name starts with the tick count, so with 3000 consecutive values taken, the
    // name the editor would use first is already a link. The target is relative and is looked up
    // in the link's own directory.
    for (std::uint32_t tick = now; tick < now + 3000; ++tick)
        ASSERT_EQ(::symlink("victim.txt", Path(std::to_string(tick) + ".tmp.qulev").c_str()), 0);
    menu->menuTest->trigger();
    EXPECT_EQ(ReadFile("victim.txt"), "victim\n");
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(GameLog().size(), 1u);
    // the game got a file of its own, with the level, and it is gone again
    EXPECT_EQ(SplitTextLines(ReadFile("game.seen")), level->LevelLines());
    // Cuts the path out of the log line: it begins after "1|", at index 2, and ends before the
    // last bar.
    const std::string given = GameLog()[0].substr(2, GameLog()[0].rfind('|') - 2);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(given)));
    // A full count also rules out that a link was removed to make room for the file, which would
    // leave 2999.
    EXPECT_EQ(TemporaryFiles().size(), 3000); // the links, untouched
}

TEST_F(TestPlay, EveryWayTheGameEndsLeadsToTheSameCleanUp)
{
    Start();
    // A normal end, error codes, a crash, a kill and a failed start: the editor must come back in
    // the same state from each, and without a message.
    const std::pair<const char*, mode_t> cases[] = {
        {"exit 0", 0755}, {"exit 1", 0755}, {"exit 200", 0755}, {"kill -SEGV $$", 0755}, {"kill -KILL $$", 0755},
        {"exit 0", 0644}, // not executable: the start fails
    };
    for (auto [mode, permissions] : cases) {
        InstallGame(mode, permissions);
        menu->menuTest->trigger();
        EXPECT_TRUE(TemporaryFiles().isEmpty()) << mode;
        EXPECT_TRUE(level->isEnabled());
        EXPECT_TRUE(toolbar->isEnabled());
        EXPECT_FALSE(level->windowState() & Qt::WindowMinimized);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TestPlay, AFileThatCannotBeWrittenEndsTestBeforeAnythingIsDisabled)
{
    InstallGame();
    Start();
    {
        // Holds for this block only. A level file is longer than 20 bytes, so the writing fails
        // after the file has been begun, and the remains must be removed as well.
        FileSizeLimit limit(20);
        menu->menuTest->trigger();
    }
    ASSERT_EQ(dialogs.Kind("error").size(), 1u);
    EXPECT_TRUE(dialogs.Kind("error")[0].text.contains(QStringLiteral("kann nicht erstellt werden")));
    EXPECT_FALSE(QFile::exists(QPath("game.log"))); // the game was not started
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_TRUE(level->isEnabled());
    EXPECT_FALSE(level->windowState() & Qt::WindowMinimized);
}

TEST_F(TestPlay, TestDuringATestNestsASecondGameAndWait)
{
    // The outer game has read its mode long before it is changed at 150 ms, so it sleeps its full
    // half second while the second one, with 0.1 seconds, starts and ends within that time.
    InstallGame("sleep 0.5");
    Start();
    QTimer::singleShot(150, [this] {
        // restored from the task bar, the menu still works during the wait
        SetMode("sleep 0.1");
        menu->menuTest->trigger();
        // the inner wait is over before the outer one goes on
        EXPECT_EQ(GameLog().size(), 2u);
    });
    menu->menuTest->trigger();
    // Both lines have the same count and directory, so they can differ only in the path of the
    // level.
    const std::vector<std::string> log = GameLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0], log[1]); // a second temporary file
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_TRUE(level->isEnabled());
}

TEST_F(TestPlay, ExitDuringATestEndsTheEditorOnlyAfterTheWait)
{
    InstallGame("sleep 0.4");
    Start();
    // Comes while the game still has some 300 ms to sleep. The editor must note the wish to close,
    // wait for the game and remove its file, and only then be gone.
    QTimer::singleShot(100, [this] { menu->menuExit->trigger(); });
    QElapsedTimer clock;
    clock.start();
    menu->menuTest->trigger();
    EXPECT_GE(clock.elapsed(), 350); // the wait was not cut short
    EXPECT_TRUE(menu->Closing);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}
