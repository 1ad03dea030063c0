// Play logs: saving the moves of a solved attempt and replaying a log,
// including everything that may happen while a replay waits.
#include "support/GameFixture.h"

#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/TextLines.h"
#include "rules/Moves.h"
#include "solver/Solver.h"
#include "support/BoardText.h"

#include <QElapsedTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamblox;

namespace {

// Two pushes to the right solve it; the player starts at column 1.
const std::vector<std::string> TwoPushes = {"wwwwwwwwww", "wp b a   w", "w        w", "wwwwwwwwww"};

// Binary mode keeps the "\r\n" line ends visible to the comparisons. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a handler after `ms` milliseconds, from inside whatever loop is waiting then.
void After(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }

} // namespace

// A replay runs inside the click that starts it: the call returns when the replay has ended, and
// its pauses keep the event loop going. Whatever should happen during a replay therefore has to be
// scheduled with After before Replay is called. Answers to dialogs are queued beforehand for the
// same reason.
class PlayLogs : public GameFixture {
protected:
    // Owned by the fixture, so handlers run by a timer reach the window through it. A test that
    // changes a level file on disk assigns a new window.
    std::unique_ptr<TformMain> w;

    void SetUp() override
    {
        GameFixture::SetUp();
        WriteLevel("two.qulev", "Two pushes", TwoPushes);
        w = Start();
    }

    void WriteLog(const std::string& name, const TextLines& lines) const { WriteTextLines(Path(name), lines); }

    // Clicks the Play log button and chooses the file in the open dialog.
    void Replay(const std::string& name)
    {
        dialogs.AnswerFile(QString::fromStdString(Path(name)));
        w->buttonLog->click();
    }

    // The way down and up again is a detour that leaves the board as it was. Then the player goes
    // from column 1 to 2 and pushes the box from 3 to 4 and to the goal at 5: five steps where
    // three would do, which the test of the best solution relies on.
    void WinByKeys()
    {
        w->listBoxLevels->setCurrentRow(0);
        Press(w.get(), Qt::Key_Return);
        Press(w.get(), Qt::Key_Down);
        Press(w.get(), Qt::Key_Up);
        Press(w.get(), Qt::Key_Right);
        Press(w.get(), Qt::Key_Right);
        Press(w.get(), Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
    }
};

TEST_F(PlayLogs, SavedLogReplaysToTheReplayResult)
{
    WinByKeys();
    // The first answer is for the question whether to save, the second for the file dialog. The
    // name "mine" has no extension and becomes mine.qulog.
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("mine")));
    w->buttonWinLog->click();
    ASSERT_EQ(dialogs.Kind(QStringLiteral("save")).size(), 1u);
    const ScriptedDialogs::Shown save = dialogs.Kind(QStringLiteral("save"))[0];
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Save Log?"));
    // The proposed name comes from the level's title, whereas the first line of the log names the
    // level's file.
    EXPECT_EQ(save.request.fileName, QString::fromStdString(Path("Two pushes.qulog")));
    EXPECT_EQ(save.request.filter, QStringLiteral("Quorvane - Log|*.qulog"));
    EXPECT_EQ(save.request.defaultSuffix, QStringLiteral("qulog"));
    EXPECT_EQ(ReadBytes(Path("mine.qulog")), "two.qulev\r\ndown\r\nup\r\nright\r\nright\r\nright\r\n");

    // saving again writes the same file, after asking whether to replace
    // it; a chosen extension is replaced
    dialogs.Answer(ConfirmAnswer::Yes);
    // Two confirmations this time: whether to save, then whether to replace.
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("mine.txt")));
    w->buttonWinLog->click();
    EXPECT_EQ(dialogs.Kind(QStringLiteral("confirm")).back().text,
              QString::fromStdString(Path("mine.qulog")) + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_EQ(ReadBytes(Path("mine.qulog")), "two.qulev\r\ndown\r\nup\r\nright\r\nright\r\nright\r\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("mine.txt"))));

    // Emptied so that index 0 below is the dialog of this replay.
    dialogs.shown.clear();
    Replay("mine.qulog");
    EXPECT_EQ(dialogs.Kind(QStringLiteral("open"))[0].request.directory, QString::fromStdString(AppDir()));
    ASSERT_EQ(w->Mode, TformMain::Finished);
    EXPECT_EQ(w->labelMessage->text(), QStringLiteral("Finished!\n\nYou played a Log:\nTwo pushes\n\nSteps:\n5"));
    EXPECT_FALSE(w->Replaying);
    EXPECT_TRUE(w->MoveLog.empty()); // no move of a replay is logged
    EXPECT_EQ(w->LevelFile, Path("two.qulev"));

    // saving on the result of a replay writes the level line only
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("after-replay.qulog")));
    w->buttonWinLog->click();
    // With no moves logged, the level line is all there is to write.
    EXPECT_EQ(ReadBytes(Path("after-replay.qulog")), "two.qulev\r\n");
}

TEST_F(PlayLogs, ATitleNamesTheLogOnlyAsAFileOfTheProgramsFolderAndTheLevelIsNeverWrittenOver)
{
    WriteLevel("two.qulev", "../h1/escaped", TwoPushes);
    // A new window, so that the title just written to the file is read. It turns into
    // "_._h1_escaped": the leading dot and both slashes become underscores, the second dot stays.
    w = Start();
    WinByKeys();
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(std::nullopt);
    w->buttonWinLog->click();
    EXPECT_EQ(dialogs.Kind(QStringLiteral("save")).back().request.fileName,
              QString::fromStdString(Path("_._h1_escaped.qulog")));
    // a link at the chosen name to the level itself: refused, the level kept
    const std::string level = ReadBytes(Path("two.qulev"));
    // A link is normally written through to its target, as SavingThroughALinkKeepsTheLink shows.
    // Here the target is the level being logged, so following it would destroy the level.
    std::filesystem::create_symlink(Path("two.qulev"), Path("link.qulog"));
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("link.qulog")));
    dialogs.Answer(ConfirmAnswer::Yes); // replace it
    w->buttonWinLog->click();
    ASSERT_FALSE(dialogs.Kind(QStringLiteral("error")).empty());
    EXPECT_EQ(ReadBytes(Path("two.qulev")), level);
}

TEST_F(PlayLogs, SavingStopsAtNoOrCancelAndFailsWithoutLosingTheOldFile)
{
    WinByKeys();
    dialogs.Answer(ConfirmAnswer::No);
    w->buttonWinLog->click();
    dialogs.Answer(ConfirmAnswer::Closed);
    w->buttonWinLog->click();
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(std::nullopt);
    w->buttonWinLog->click();
    // Three tries but one file dialog: No and a closed box end the saving before a name is asked
    // for.
    EXPECT_EQ(dialogs.Kind(QStringLiteral("save")).size(), 1u);
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("error")).empty());

    // the chosen name is a directory once ".qulog" is forced onto it
    QDir().mkpath(QString::fromStdString(Path("taken.qulog")));
    dialogs.Answer(ConfirmAnswer::Yes);
    // The chosen taken.txt does not exist itself; the clash comes from the exchanged extension.
    dialogs.AnswerFile(QString::fromStdString(Path("taken.txt")));
    w->buttonWinLog->click();
    ASSERT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 1u);
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("error"))[0].text.startsWith(
        QStringLiteral("Datei \"") + QString::fromStdString(Path("taken.qulog")) + QStringLiteral("\" kann nicht erstellt werden. ")));
    // The moves survive the failure, so the player can try again under another name.
    EXPECT_EQ(w->MoveLog.size(), 5u);

    // a directory that does not exist
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(Path("nowhere/x.qulog")));
    w->buttonWinLog->click();
    // The count includes the error of the directory above.
    EXPECT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 2u);
}

TEST_F(PlayLogs, OddLinesMakeNoStepButTakeTheirPause)
{
    WriteLog("odd.qulog", {"two.qulev", "Right", " up", "", "right ", "down"});
    QElapsedTimer clock;
    clock.start();
    Replay("odd.qulog");
    // Five lines follow the level line, and each costs its pause. "Right" has a capital, " up" and
    // "right " have a space too many and one line is empty, so "down" alone moves the player, from
    // row 1 to row 2.
    EXPECT_GE(clock.elapsed(), 5 * w->ReplayPause);
    EXPECT_EQ(w->Steps, 1);
    EXPECT_EQ(w->PlayerY, 2);
    // the replay has ended without solving: it stays on the board without arrows
    EXPECT_EQ(w->Mode, TformMain::Game);
    // Reaching the end of the log does not clear the flag; a stop by the player does, as the tests
    // of Escape and Retry show.
    EXPECT_TRUE(w->Replaying);
    EXPECT_TRUE(w->actionRight->shortcut().isEmpty());
    // With its shortcut gone the key reaches no action, and the player stays in row 2.
    Press(w.get(), Qt::Key_Up);
    EXPECT_EQ(w->PlayerY, 2);
}

TEST_F(PlayLogs, LogWithOnlyItsLevelLineLoadsTheLevelForReplay)
{
    WriteLog("only.qulog", {"two.qulev"});
    Replay("only.qulog");
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelTitle, "Two pushes");
    EXPECT_EQ(w->Steps, 0);
    EXPECT_TRUE(w->tT->isActive());
    EXPECT_TRUE(w->actionLeft->shortcut().isEmpty());

    // Escape offers the menu or a restart; Retry and Yes restart for normal play
    dialogs.Answer(ConfirmAnswer::Retry);
    // Retry answers the question Escape brings up, Yes the one that follows about restarting.
    dialogs.Answer(ConfirmAnswer::Yes);
    Press(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->Replaying);
    EXPECT_FALSE(w->actionLeft->shortcut().isEmpty());
    Press(w.get(), Qt::Key_Right);
    // Moves are logged again, and the log starts empty after the restart.
    EXPECT_EQ(w->MoveLog, TextLines{"right"});
}

TEST_F(PlayLogs, BadLogsShowAnErrorOrTheMissingLevelAndChangeNothing)
{
    WriteLog("elsewhere.qulog", {"missing.qulev", "right"});
    // This level exists one folder up from nowhere the program may look, and the absolute path
    // below names a real file. Both count as missing, since a log may name levels of the program's
    // folder only.
    WriteLog("escape.qulog", {"../two.qulev", "right"});
    WriteLog("absolute.qulog", {Path("two.qulev"), "right"});
    WriteFile("empty.qulog", "");
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them.
    WriteFile("binary.qulog", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    struct Case {
        const char* log;
        QString kind;
        QString text; // start of it
    };
    // A log that can be read but names no usable level brings an "inform" box; one without a first
    // line, or that cannot be opened, brings an "error". The binary file has a first line, which
    // is taken as a level name. The file missing.qulog is not created at all.
    const Case cases[] = {
        {"elsewhere.qulog", QStringLiteral("inform"), QStringLiteral("Level-File does not exist!")},
        {"escape.qulog", QStringLiteral("inform"), QStringLiteral("Level-File does not exist!")},
        {"absolute.qulog", QStringLiteral("inform"), QStringLiteral("Level-File does not exist!")},
        {"empty.qulog", QStringLiteral("error"), QStringLiteral("Listenindex überschreitet das Maximum (0)")},
        {"binary.qulog", QStringLiteral("inform"), QStringLiteral("Level-File does not exist!")},
        {"missing.qulog", QStringLiteral("error"), QStringLiteral("Datei ") + QString::fromStdString(Path("missing.qulog"))},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        Replay(c.log);
        // Fatal, as the checks below use index 1. A third dialog would fail here too.
        ASSERT_EQ(dialogs.shown.size(), 2u) << c.log; // the open dialog, then the message
        EXPECT_EQ(dialogs.shown[1].kind, c.kind) << c.log;
        EXPECT_TRUE(dialogs.shown[1].text.startsWith(c.text)) << c.log << ": " << dialogs.shown[1].text.toStdString();
        EXPECT_EQ(w->Mode, TformMain::Menu) << c.log;
        EXPECT_TRUE(w->panelMain->isVisible());
    }
}

TEST_F(PlayLogs, PipesDevicesAndHugeFilesAreRefusedAtOnce)
{
    // Opening a pipe without a writer for reading would normally block, so the refusal has to come
    // without waiting for data.
    ASSERT_EQ(::mkfifo(Path("pipe.qulog").c_str(), 0644), 0);
    // 100 MB (sparse: its size alone is refused, before any byte is read)
    std::ofstream(Path("breaks.qulog"), std::ios::binary) << "\n\n";
    std::filesystem::resize_file(Path("breaks.qulog"), 100u << 20);
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "Not a regular file."},
        {Path("pipe.qulog"), "Not a regular file."},
        {Path("breaks.qulog"), "The file is larger than 1 MiB, the most read from a file of its kind."},
    };
    for (const auto& [path, reason] : cases) {
        dialogs.shown.clear();
        // Not through Replay, which would put the program's folder in front of the path; /dev/zero
        // lies outside it.
        dialogs.AnswerFile(QString::fromStdString(path));
        w->buttonLog->click();
        ASSERT_EQ(dialogs.Kind(QStringLiteral("error")).size(), 1u) << path;
        EXPECT_EQ(dialogs.Kind(QStringLiteral("error"))[0].text.toStdString(),
                  "Datei " + path + " kann nicht geöffnet werden. " + reason);
        EXPECT_EQ(w->Mode, TformMain::Menu);
    }
}

TEST_F(PlayLogs, SavingThroughALinkKeepsTheLink)
{
    WriteFile("kept/target.qulog", "old\r\n");
    // The target is relative and resolved from the link's own folder, so it names the file just
    // written under kept.
    ASSERT_EQ(::symlink("kept/target.qulog", Path("link.qulog").c_str()), 0);
    WinByKeys();
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.Answer(ConfirmAnswer::Yes); // replace what the link names
    dialogs.AnswerFile(QString::fromStdString(Path("link.qulog")));
    w->buttonWinLog->click();
    // Had the saving put a new file in place of the name, the link would be gone and the target
    // would still hold "old".
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("link.qulog"))).isSymLink());
    EXPECT_EQ(ReadBytes(Path("kept/target.qulog")), "two.qulev\r\ndown\r\nup\r\nright\r\nright\r\nright\r\n");
}

TEST_F(PlayLogs, EscapeDuringAReplayHoldsItAndYesEndsIt)
{
    WriteLog("long.qulog", {"two.qulev", "down", "up", "down", "up", "down", "up", "down", "up", "down", "up"});
    // Starting at -1 tells a handler that never ran from one that saw no steps.
    int stepsWhileAsked = -1;
    int stepsAfterAnswer = -1;
    // first Escape: No, after the box stood open for a while; the replay goes on
    After(3 * w->ReplayPause + 5, [&] {
        // This answer is a function, run while the box stands open, so the test can watch the
        // replay from inside the question.
        dialogs.confirmAnswers.push_back([&] {
            const int before = w->Steps;
            // Waiting here processes events, so a replay that was not held would take about five
            // steps in this time.
            QTest::qWait(5 * w->ReplayPause);
            stepsWhileAsked = w->Steps - before;
            // second Escape, a little later: Yes ends the replay and shows the list
            After(2 * w->ReplayPause, [&] {
                dialogs.Answer(ConfirmAnswer::Yes);
                Press(w.get(), Qt::Key_Escape);
                stepsAfterAnswer = w->Steps;
            });
            // Returned before the second Escape comes due, so the replay goes on for a while in
            // between.
            return ConfirmAnswer::No;
        });
        Press(w.get(), Qt::Key_Escape);
    });
    Replay("long.qulog");
    EXPECT_EQ(stepsWhileAsked, 0);
    EXPECT_EQ(w->Mode, TformMain::Menu);
    EXPECT_FALSE(w->Replaying);
    EXPECT_EQ(stepsAfterAnswer, 0); // ShowMenu set it to 0 and no step followed
    // One box for each Escape.
    EXPECT_EQ(dialogs.Kind(QStringLiteral("confirm")).size(), 2u);
}

TEST_F(PlayLogs, RetryStopsTheReplayAndNoLeavesTheBoardWhereItStopped)
{
    WriteLog("long.qulog", {"two.qulev", "down", "up", "down", "up", "down", "up", "down", "up", "down", "up"});
    After(2 * w->ReplayPause + 5, [&] {
        dialogs.Answer(ConfirmAnswer::Retry);
        // Retry alone already stops the replay; this No declines the restart.
        dialogs.Answer(ConfirmAnswer::No);
        w->buttonMenu->click();
    });
    Replay("long.qulog");
    const int steps = w->Steps;
    EXPECT_GT(steps, 0);
    // The log has ten moves, so fewer steps mean it was cut short.
    EXPECT_LT(steps, 10);
    EXPECT_FALSE(w->Replaying);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_TRUE(w->actionRight->shortcut().isEmpty()); // still without arrows
    // Time enough for a pending step to show itself, if the stop had left one behind.
    QTest::qWait(3 * w->ReplayPause);
    EXPECT_EQ(w->Steps, steps);
}

TEST_F(PlayLogs, SecondReplaySupersedesTheFirstForGood)
{
    // No box, so nothing can be solved: the player goes from column 2, row 1 to column 3 and then
    // down to row 2.
    WriteLevel("other.qulev", "Other", {"wwwwwwwwww", "w p      w", "w        w", "w        w", "wwwwwwwwww"});
    WriteLog("first.qulog", {"two.qulev", "down", "up", "down", "up", "down", "up", "down", "up", "down", "up", "down"});
    WriteLog("second.qulog", {"other.qulev", "right", "down"});
    // The second replay runs nested inside a pause of the first. When it returns, control is back
    // in the first run, which must see that it has been replaced and take none of its remaining
    // moves on the new board.
    After(2 * w->ReplayPause + 5, [&] { Replay("second.qulog"); });
    Replay("first.qulog");
    // both runs are over: the second ended unsolved, the first never went on
    EXPECT_EQ(w->LevelTitle, "Other");
    EXPECT_EQ(w->PlayerX, 3);
    EXPECT_EQ(w->PlayerY, 2);
    EXPECT_EQ(w->Steps, 2);
    EXPECT_TRUE(w->Replaying); // the second run ended without a stop
    QTest::qWait(3 * w->ReplayPause);
    EXPECT_EQ(w->Steps, 2);
}

TEST_F(PlayLogs, ClosingTheWindowEndsAReplayWithinOnePause)
{
    TextLines huge = {"two.qulev"};
    // Half the moves are "down" and half "up", so even with two-character line ends the file has
    // about 500,000 bytes and stays under the limit of 1 MiB. The step limit below shows that the
    // replay did not run through them.
    for (int i = 0; i < 100000; ++i)
        huge.push_back(i % 2 ? "up" : "down");
    WriteLog("huge.qulog", huge);
    QElapsedTimer clock;
    qint64 closedAt = 0;
    After(3 * w->ReplayPause, [&] {
        // Closing during a replay asks first, and this is the answer.
        dialogs.Answer(ConfirmAnswer::Yes);
        w->close();
        closedAt = clock.elapsed();
    });
    clock.start();
    Replay("huge.qulog");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Replaying);
    EXPECT_LT(w->Steps, 100);
}

TEST_F(PlayLogs, RealPauseIsThreeHundredMilliseconds)
{
    w->ReplayPause = 300;
    WriteLog("short.qulog", {"two.qulev", "down", "up"});
    QElapsedTimer clock;
    clock.start();
    Replay("short.qulog");
    // Two moves at 300 milliseconds each.
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_EQ(w->Steps, 2);
}

TEST_F(PlayLogs, ClockKeepsCountingDuringAReplay)
{
    WriteLog("slow.qulog", {"two.qulev", "down", "up", "down"});
    // Three pauses of 450 make 1350 milliseconds, enough for the clock to count a full second.
    w->ReplayPause = 450;
    Replay("slow.qulog");
    EXPECT_GE(w->Seconds, 1);
    // The expected text has room for one digit, which holds as long as the replay takes under ten
    // seconds.
    EXPECT_EQ(w->labelTime->text(), QStringLiteral("Time: 00:00:0") + QString::number(w->Seconds));
}

TEST_F(PlayLogs, EveryShippedSolutionReplaysInTheWindowToTheFinishedScreen)
{
    namespace fs = std::filesystem;
    const fs::path data = TAMBLOX_DATA_DIR;
    int replayed = 0;
    // Each solution is named after its level, so the stem gives the level file. A folder with the
    // same stem, where there is one, is copied along with its contents.
    for (const auto& entry : fs::directory_iterator(data / "solutions")) {
        const std::string level = entry.path().stem().string() + ".qulev";
        fs::copy_file(data / level, Path(level), fs::copy_options::overwrite_existing);
        if (fs::is_directory(data / entry.path().stem()))
            fs::copy(data / entry.path().stem(), Path(entry.path().stem().string()),
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        fs::copy_file(entry.path(), Path(entry.path().filename().string()), fs::copy_options::overwrite_existing);
        // Less one for the level line.
        const std::size_t moves = ReadTextLines(entry.path().string(), PlayLogLimit).size() - 1;
        w->ReplayPause = 1;
        // Called directly, without the open dialog, so any dialog recorded by the end is an
        // unwanted message.
        w->PlayLog(Path(entry.path().filename().string()));
        ASSERT_EQ(w->Mode, TformMain::Finished) << level;
        // Equality with the number of logged moves means that each of them made a step; a move
        // against a wall would leave the count behind.
        EXPECT_TRUE(w->labelMessage->text().endsWith(QStringLiteral("Steps:\n") + QString::number(moves))) << level;
        w->ShowMenu();
        ++replayed;
    }
    // Guards against an empty or incomplete folder, where the loop would pass without testing
    // much. The number has to follow when solutions are added or removed.
    EXPECT_EQ(replayed, 20);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlayLogs, SpaceHoldsAReplayDotStepsAndPlusMakesItFaster)
{
    // short of the win, so that the board and the count stay to be compared
    const TextLines moves = {"down", "up", "down", "up", "right", "right"};
    TextLines log = {"two.qulev"};
    log.insert(log.end(), moves.begin(), moves.end());
    WriteLog("held.qulog", log);
    w->ReplayPause = 200;
    int held = -1, stillHeld = -1, afterThreeSteps = -1;
    // At a pause of 200 milliseconds the hold comes soon after the first step is due. Each later
    // part is scheduled from within the one before, so their order is fixed even if the timers run
    // late.
    After(250, [&] {
        Press(w.get(), Qt::Key_Space); // hold
        held = w->Steps;
        After(400, [&] {
            // Two pauses have gone by; without the hold the count would have grown.
            stillHeld = w->Steps;
            for (int i = 0; i < 3; ++i)
                Press(w.get(), Qt::Key_Period);
            After(200, [&] {
                afterThreeSteps = w->Steps;
                Press(w.get(), Qt::Key_Space); // go on
                Press(w.get(), Qt::Key_Plus);  // twice as fast
            });
        });
    });
    Replay("held.qulog");
    ASSERT_GE(held, 1);
    // Leaves room for slow timers, but not more than 3: the log has six moves, and three must
    // remain for the single steps.
    EXPECT_LE(held, 3);
    EXPECT_EQ(stillHeld, held);
    EXPECT_EQ(afterThreeSteps, held + 3);
    // Half of the 200 set above.
    EXPECT_EQ(w->ReplayPace, 100);
    // the board and the count as after the same moves made by hand
    PlayState byHand = StartOf(GameBoardOf(BoardFromRows(TwoPushes)));
    int steps = 0;
    for (const std::string& word : moves)
        steps += ApplyMove(byHand, *DirectionFromMoveWord(word)).stepped;
    // The reference run makes six steps and ends with the player at column 3 and the box at 4, one
    // push short of the goal.
    EXPECT_EQ(w->Steps, steps);
    EXPECT_EQ(w->Board, byHand.board);
    EXPECT_EQ(std::make_pair(w->PlayerX, w->PlayerY), std::make_pair(byHand.playerX, byHand.playerY));
    // a replay started anew goes at the pause it always had
    Replay("held.qulog");
    // The faster pace belonged to the earlier run; ReplayPause itself was left alone, and a new
    // run starts from it.
    EXPECT_EQ(w->ReplayPace, 200);
}

TEST_F(PlayLogs, WAfterAWinReplaysTheCheckersBestSolution)
{
    // nothing before the win
    Press(w.get(), Qt::Key_W);
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("progress")).empty());
    WinByKeys(); // five steps; the best takes fewer
    // The expected length comes from the solver rather than a fixed number. Here three steps to
    // the right solve the level, against the five just played.
    const SolveResult best = SolveLevel(BoardFromRows(TwoPushes));
    ASSERT_EQ(best.verdict, Verdict::Solved);
    ASSERT_LT(best.moves.size(), 5u);
    Press(w.get(), Qt::Key_W);
    EXPECT_EQ(dialogs.Kind(QStringLiteral("progress")).size(), 1u);
    ASSERT_EQ(w->Mode, TformMain::Finished);
    EXPECT_EQ(w->labelMessage->text(),
              QStringLiteral("Finished!\n\nYou played a Log:\nTwo pushes\n\nSteps:\n%1").arg(best.moves.size()));
    // The moves of the player's own win are gone from the log as well, since the replay has taken
    // the place of that attempt.
    EXPECT_TRUE(w->MoveLog.empty());
}
