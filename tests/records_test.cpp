// What the game keeps of the levels won: the records file and book, and the
// records in the level list.
#include "support/BoardText.h"
#include "support/GameFixture.h"

#include "records/LevelKey.h"
#include "records/PlayerSettings.h"
#include "records/RecordBook.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "rules/PlayLogLines.h"

#include <QAccessible>
#include <QStandardPaths>

#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>
#include <thread>
#include <unistd.h>

using namespace tamblox;

namespace {

TextLines LevelLines(const std::string& title, const std::string& row1, ColorValue background = 10066329)
{
    return BuildLevelLines(title, background, 0xFFFFFF, 0xC0C0C0, BoardFromRows({"", "w" + row1.substr(0, 6)}, ceWall));
}

std::string Key(const TextLines& lines) { return LevelKeyOf(lines).value(); }

} // namespace

TEST(Records, KeptAcrossARestartBetteredOnlyAndKnownByCellsAndColours)
{
    QTemporaryDir dir;
    // a configuration directory that does not exist yet, nor its parent
    const std::string home = dir.path().toStdString() + "/config/records";
    const TextLines level = LevelLines("One", "p ba  ");
    const std::string key = Key(level);
    // the title is no part of it; a cell or a colour is
    EXPECT_EQ(Key(LevelLines("Renamed", "p ba  ")), key);
    EXPECT_NE(Key(LevelLines("One", "p b a ")), key);
    EXPECT_NE(Key(LevelLines("One", "p ba  ", 123)), key);
    EXPECT_FALSE(LevelKeyOf({"only a title"}));

    RecordBook(home).RecordWin(key, "/levels/one.qulev", {5, 40, {"right", "left", "right", "right", "right"}});
    // a new game (a new book on the same directory) sees it; a worse win in
    // steps but a better time keeps the steps and takes the time with its log
    RecordBook later(home);
    LevelRecord r = later.ReadAll().at(key);
    EXPECT_EQ(std::make_tuple(r.steps, r.seconds, r.optimum), std::make_tuple(5, 40, 0));
    r = later.RecordWin(key, "/levels/one.qulev", {7, 30, {"right", "left", "right", "left", "right", "right", "right"}});
    EXPECT_EQ(std::make_tuple(r.steps, r.seconds), std::make_tuple(5, 30));
    later.RecordOptimum(key, 3);
    later.RecordOptimum("0123456789abcdef0123456789abcdef", 9); // no record: none made
    const auto all = RecordBook(home).ReadAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.at(key).optimum, 3);
    // the logs are ordinary play logs of the level, beside the records
    const PlayLog fewest = ReadPlayLog(ReadTextLines(later.LogsDirectory() + all.at(key).stepsLog, 1 << 20));
    EXPECT_EQ(fewest.levelName, "one.qulev");
    EXPECT_EQ(fewest.moves.size(), 5u);
    EXPECT_EQ(ReadPlayLog(ReadTextLines(later.LogsDirectory() + all.at(key).timeLog, 1 << 20)).moves.size(), 7u);

    struct Case {
        LevelRecord record;
        const char* text;
    };
    const Case texts[] = {
        {{26, "a", 65, "b", 24}, "Best: 26 steps (optimum 24), 01:05"},
        {{24, "a", 3725, "b", 24}, "Best: 24 steps (optimum 24), 01:02:05, optimal"},
        {{1, "a", 0, "b", 0}, "Best: 1 step, 00:00"},
        {{0, "", 0, "", 10, 45, 3}, "Solved with 3 hints: 45 steps"},
        {{12, "a", 47, "b", 10, 11, 1}, "Best: 12 steps (optimum 10), 00:47"},
    };
    for (const Case& c : texts)
        EXPECT_EQ(RecordText(c.record), c.text);
}

TEST(Records, AnUnreadableFileIsPutAsideAndTheRecordsStartAfresh)
{
    const std::string bad[] = {
        std::string("not records at all\n"),
        std::string(4096, '\0'),
    };
    const std::string key = Key(LevelLines("One", "p ba  "));
    for (const std::string& bytes : bad) {
        QTemporaryDir dir;
        const std::string home = dir.path().toStdString() + "/";
        std::ofstream(home + RecordBook::FileName, std::ios::binary) << bytes;
        RecordBook book(home);
        EXPECT_TRUE(book.ReadAll().empty());
        book.RecordWin(key, "one.qulev", {3, 9, {"right", "right", "right"}});
        EXPECT_EQ(book.ReadAll().size(), 1u);
        // the bad file is kept, under another name
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("records.txt.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        std::ifstream kept(home + aside[0].toStdString(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    }
    // a special file in its place is put aside too, unread
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    ASSERT_EQ(::mkfifo((home + RecordBook::FileName).c_str(), 0600), 0);
    RecordBook book(home);
    EXPECT_TRUE(book.ReadAll().empty());
    book.RecordWin(key, "one.qulev", {3, 9, {"right"}});
    EXPECT_EQ(book.ReadAll().size(), 1u);
}

TEST(Records, ALineThatIsNoRecordHidesNoOtherAndOnlyItIsPutAside)
{
    const std::string one = Key(LevelLines("One", "p ba  ")), two = Key(LevelLines("Two", "p  ba "));
    const std::string good = one + "\t7\ta.qulog\t40\tb.qulog\t0\t0\t0";
    const std::string wrong[] = {
        std::string(32, 'c') + "\t0\t\t0\t\t0\t4\t0", // hinted steps without hints
        "0123\t5\ta.qulog\t40\tb.qulog\t0\t0\t0",      // no key
        std::string(32, 'd') + "\t5\t../up.qulog\t40\tb.qulog\t0\t0\t0", // a log outside its folder
    };
    for (const std::string& line : wrong) {
        QTemporaryDir dir;
        const std::string home = dir.path().toStdString() + "/";
        WriteTextLines(home + RecordBook::FileName, {"Quorvane - Tamblox records 2", good, line});
        RecordBook book(home);
        // what can be read is shown
        ASSERT_EQ(book.ReadAll().size(), 1u) << line;
        EXPECT_EQ(book.ReadAll().at(one).steps, 7);
        // the next win keeps it and puts only the bad line aside
        book.RecordWin(two, "two.qulev", {3, 9, {"right", "right", "right"}});
        const auto all = book.ReadAll();
        EXPECT_EQ(all.size(), 2u);
        EXPECT_EQ(all.at(one).steps, 7);
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("records.txt.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ReadTextLines(home + aside[0].toStdString(), 1 << 20), TextLines{line});
        EXPECT_EQ(ReadTextLines(home + RecordBook::FileName, 1 << 20).size(), 3u); // header and two records
    }
}

TEST(Records, TwoGamesWritingAtOnceLoseNothing)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    constexpr int PerGame = 40;
    auto game = [&](int which) {
        RecordBook book(home); // a book of its own, as another program has
        for (int i = 0; i < PerGame; ++i) {
            const std::string row = std::string(1, 'p') + (i % 2 ? " " : "b") + "ba  ";
            const TextLines level = LevelLines("L", row, ColorValue(which * 1000 + i));
            book.RecordWin(Key(level), "l.qulev", {10 + i, 20, {"right"}});
        }
    };
    std::thread first(game, 1), second(game, 2);
    first.join();
    second.join();
    EXPECT_EQ(RecordBook(home).ReadAll().size(), std::size_t(2 * PerGame));
}

TEST(Records, AWinWithHintsIsKeptAsSuchAndNeverInPlaceOfOneWithout)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const std::string key = Key(LevelLines("One", "p ba  "));
    RecordBook book(home);
    // a book without hints keeps the file as it always was
    book.RecordWin(Key(LevelLines("Two", "pb a  ")), "two.qulev", {4, 5, {"right"}});
    EXPECT_EQ(ReadTextLines(home + RecordBook::FileName, 1 << 20)[0], "Quorvane - Tamblox records 1");
    LevelRecord r = book.RecordWin(key, "one.qulev", {45, 49, {"right"}, 0, 3});
    EXPECT_EQ(std::make_tuple(r.steps, r.hintedSteps, r.hints), std::make_tuple(0, 45, 3));
    EXPECT_EQ(RecordText(RecordBook(home).ReadAll().at(key)), "Solved with 3 hints: 45 steps");
    // a win without hints is the record; a better one with hints is not
    r = book.RecordWin(key, "one.qulev", {50, 60, {"right"}});
    EXPECT_EQ(std::make_tuple(r.steps, r.hintedSteps), std::make_tuple(50, 45));
    r = book.RecordWin(key, "one.qulev", {40, 30, {"right"}, 0, 1});
    EXPECT_EQ(std::make_tuple(r.steps, r.seconds, r.hintedSteps, r.hints), std::make_tuple(50, 60, 40, 1));
    EXPECT_EQ(RecordBook(home).ReadAll(), book.ReadAll()); // read back the same
}

TEST(Records, BestPlaysAreNeverWrittenThroughALinkAndNothingPutAsideIsReplaced)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const std::string keep = home + "keep.txt";
    std::ofstream(keep, std::ios::binary) << "keep this 13";
    const std::string key = Key(LevelLines("One", "p ba  "));
    RecordBook book(home);
    // a link at a best play's name
    ASSERT_EQ(::mkdir(book.LogsDirectory().c_str(), 0700), 0);
    const std::string name = "one (" + key.substr(0, 8) + ") fewest steps.qulog";
    ASSERT_EQ(::symlink(keep.c_str(), (book.LogsDirectory() + name).c_str()), 0);
    book.RecordWin(key, "one.qulev", {3, 9, {"right"}});
    EXPECT_EQ(ReadFileBytes(keep, 1 << 20), "keep this 13");
    struct stat info {};
    ASSERT_EQ(::lstat((book.LogsDirectory() + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(QDir(QString::fromStdString(book.LogsDirectory())).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files | QDir::System).size(), 1);
    // the folder itself a link elsewhere
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(QString::fromStdString(book.LogsDirectory())).removeRecursively());
    ASSERT_EQ(::symlink(elsewhere.path().toStdString().c_str(), (home + RecordBook::LogsFolder).c_str()), 0);
    book.RecordWin(Key(LevelLines("Two", "pb a  ")), "two.qulev", {4, 5, {"right"}});
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_EQ(::lstat((home + RecordBook::LogsFolder).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // two records files put aside within a second: both kept
    for (const char* bad : {"first bad file", "second bad file"}) {
        std::ofstream(home + RecordBook::FileName, std::ios::binary) << bad;
        book.RecordWin(key, "one.qulev", {3, 9, {"right"}});
    }
    std::set<std::string> aside;
    for (const QString& file : QDir(dir.path()).entryList({QStringLiteral("records.txt.unreadable-*")}))
        aside.insert(ReadFileBytes(home + file.toStdString(), 1 << 20));
    EXPECT_EQ(aside, (std::set<std::string>{"first bad file", "second bad file"}));
}

TEST(Records, ALockHeldElsewhereMakesTheRecordWaitOrGiveUpWhenAsked)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const std::string key = Key(LevelLines("One", "p ba  "));
    RecordBook book(home);
    book.RecordWin(key, "one.qulev", {9, 9, {"right"}});
    const int held = ::open((home + "records.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread waiting([&] {
        book.RecordWin(key, "one.qulev", {5, 5, {"right"}}, &cancel);
        done = true;
    });
    QTest::qWait(200);
    EXPECT_FALSE(done);
    ::flock(held, LOCK_UN);
    waiting.join();
    EXPECT_EQ(book.ReadAll().at(key).steps, 5);
    // asked to stop while the lock is held: nothing is written
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    cancel = true;
    EXPECT_THROW(book.RecordWin(key, "one.qulev", {2, 2, {"right"}}, &cancel), PlatformError);
    ::close(held);
    EXPECT_EQ(book.ReadAll().at(key).steps, 5);
}

class RecordsInTheGame : public GameFixture {
protected:
    // Holds the records' lock as another game would.
    int HoldLock() const
    {
        const std::string directory = UserRecordsDirectory();
        QDir().mkpath(QString::fromStdString(directory));
        const int fd = ::open((directory + "records.lock").c_str(), O_RDWR | O_CREAT, 0600);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
};

TEST_F(RecordsInTheGame, AWinWhileAnotherGameHoldsTheLockLeavesTheWindowFreeAndIsRecordedLater)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    const int held = HoldLock();
    auto w = Start({Path("one.qulev")});
    for (int i = 0; i < 3; ++i)
        Press(w.get(), Qt::Key_Right);
    EXPECT_EQ(w->Mode, TformMain::Finished); // the window answered at once
    EXPECT_TRUE(w->RecordsBusy());
    // leaving the level stops its optimum search, not its record
    w->ShowMenu();
    EXPECT_EQ(w->Mode, TformMain::Menu);
    ::close(held);
    QTRY_VERIFY_WITH_TIMEOUT(!w->RecordsBusy(), 10000);
    const auto all = w->Records.ReadAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second.steps, 3);
    EXPECT_EQ(all.begin()->second.optimum, 0);
}

TEST_F(RecordsInTheGame, AZoomWaitsForAWinStillBeingRecordedAndNeverLosesIt)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    // another game holds the records' lock
    const std::string directory = UserRecordsDirectory();
    QDir().mkpath(QString::fromStdString(directory));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open((directory + "records.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    auto w = Start({Path("one.qulev")});
    int startedAnew = 0;
    w->StartAnew = [&] { ++startedAnew; };
    w->ScreenArea = [] { return QRect(0, 0, 1920, 1080); };
    w->ZoomWaitForRecords = 200;
    for (int i = 0; i < 3; ++i)
        Press(w.get(), Qt::Key_Right);
    ASSERT_EQ(w->Mode, TformMain::Finished);
    w->ShowMenu();
    ASSERT_TRUE(w->RecordsBusy());
    // the zoom would start the program anew: it says why it waits instead
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 0);
    ASSERT_FALSE(dialogs.Kind("inform").empty());
    EXPECT_TRUE(dialogs.Kind("inform").back().text.contains(QStringLiteral("still being recorded")));
    EXPECT_EQ(ReadPlayerSettings(directory).zoom, 1);
    // once the other game lets go, the win is kept, and the zoom goes on
    ::kill(other, SIGTERM);
    ::waitpid(other, nullptr, 0);
    w->ZoomWaitForRecords = 10000;
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(startedAnew, 1);
    const auto all = w->Records.ReadAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second.steps, 3);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(RecordsInTheGame, AWinInTheEditorsTestPlayIsNoRecord)
{
    WriteLevel("1851438.tmp.qulev", "Draft", {"wwwwwww", "wp b aw", "wwwwwww"});
    qputenv("QUORVANE_TAMBLOX_TEST_LEVEL", QByteArray::fromStdString(Path("1851438.tmp.qulev")));
    auto w = Start({Path("1851438.tmp.qulev")});
    for (int i = 0; i < 3; ++i)
        Press(w.get(), Qt::Key_Right);
    qunsetenv("QUORVANE_TAMBLOX_TEST_LEVEL");
    ASSERT_EQ(w->Mode, TformMain::Finished);
    EXPECT_FALSE(w->RecordsBusy());
    EXPECT_TRUE(w->Records.ReadAll().empty());
    // the same level played as a level of the list is recorded
    WriteLevel("draft.qulev", "Draft", {"wwwwwww", "wp b aw", "wwwwwww"});
    auto again = Start({Path("draft.qulev")});
    for (int i = 0; i < 3; ++i)
        Press(again.get(), Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(!again->RecordsBusy(), 10000);
    EXPECT_EQ(again->Records.ReadAll().size(), 1u);
}

TEST_F(RecordsInTheGame, AWonLevelsRowCarriesItsRecordAfterARestartUntilTheLevelIsEdited)
{
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp b aw", "wwwwwww"});
    WriteLevel("two.qulev", "Two", {"wwwwwww", "wpb a w", "wwwwwww"});
    {
        auto w = Start({Path("one.qulev")});
        for (int i = 0; i < 3; ++i)
            Press(w.get(), Qt::Key_Right);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        // the checker's optimum comes from a thread of its own
        auto optimum = [&] {
            const auto all = w->Records.ReadAll();
            return all.size() == 1 ? all.begin()->second.optimum : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(optimum(), 3, 10000);
    }
    auto w = Start();
    ASSERT_EQ(w->Mode, TformMain::Menu);
    ASSERT_EQ(w->listBoxLevels->count(), 2);
    QListWidgetItem* one = w->listBoxLevels->item(0);
    QListWidgetItem* two = w->listBoxLevels->item(1);
    EXPECT_EQ(one->text(), QStringLiteral("One"));
    EXPECT_EQ(one->toolTip(), QStringLiteral("Best: 3 steps (optimum 3), 00:00, optimal"));
    EXPECT_EQ(one->data(Qt::AccessibleDescriptionRole).toString(), one->toolTip());
    EXPECT_TRUE(two->toolTip().isEmpty());
    // what a screen reader is told: the title as the name, the record as
    // the description
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w->listBoxLevels);
    ASSERT_TRUE(list);
    QAccessibleInterface* row = nullptr;
    for (int i = 0; i < list->childCount() && !row; ++i)
        if (QAccessibleInterface* child = list->child(i); child && child->text(QAccessible::Name) == QStringLiteral("One"))
            row = child;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Description), one->toolTip());
    // the record's play log replays through the Play log button's way
    const auto record = w->Records.ReadAll().begin()->second;
    dialogs.AnswerFile(QString::fromStdString(w->Records.LogsDirectory() + record.stepsLog));
    w->DoFormLog();
    EXPECT_EQ(w->Mode, TformMain::Finished);
    EXPECT_TRUE(w->labelMessage->text().startsWith(QStringLiteral("Finished!")));
    w.reset();

    // edited afterwards: a level of its own, without the record
    WriteLevel("one.qulev", "One", {"wwwwwww", "wp  baw", "wwwwwww"});
    w = Start();
    EXPECT_TRUE(w->listBoxLevels->item(0)->toolTip().isEmpty());
}
