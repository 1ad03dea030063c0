// The level list: which files are listed, their natural order, the rows'
// look and starting a level from the list.
#include "support/GameFixture.h"

#include "game/LevelListBox.h"
#include "game/TitleCollation.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamblox;

namespace {

// One row of floor between walls, with the player, one box and one target. Tests that need just
// some playable level share it, so their files differ only in name and title.
const std::vector<std::string> Room = {"wwwwwwwwww", "w p b a  w", "wwwwwwwwww"};

// Reads the texts back from the list widget itself, so a test sees the rows as shown: in their
// final order and with long titles already cut.
QStringList Titles(const TformMain& w)
{
    QStringList titles;
    for (int i = 0; i < w.listBoxLevels->count(); ++i)
        titles << w.listBoxLevels->item(i)->text();
    return titles;
}

} // namespace

using LevelList = GameFixture;

// Fourteen files are written and seven of them are expected. The exact count catches a wrongly
// listed file, which the checks by title alone would miss.
TEST_F(LevelList, ListsLevelFilesByTheExtensionRuleOnly)
{
    WriteLevel("plain.qulev", "Plain", Room);
    // The extension is compared without regard to case.
    WriteLevel("upper.QULEV", "Upper", Room);
    // Only the last extension counts: this file ends in .qulev and is listed, while x.qulev.bak
    // ends in .bak and is not.
    WriteLevel("x.tmp.qulev", "Double extension", Room);
    WriteLevel("x.qulev.bak", "Backup", Room);
    WriteLevel("noext", "No extension", Room);
    WriteLevel("qulev", "Bare name", Room);
    WriteLevel(".hidden.qulev", "Hidden", Room);
    // The directory's own name ends in .qulev, so this covers two rules at once: a directory is no
    // level, and the files within it are not searched.
    WriteLevel("sub.qulev/inner.qulev", "In a sub-directory", Room);
    WriteLevel("with space \xC3\xA9.qulev", "Spaced", Room);
    // 0xE9 alone is e-acute in Latin-1 but no valid UTF-8, unlike the two bytes C3 A9 in the name
    // before.
    WriteLevel("latin1 \xE9.qulev", "Latin-1 name", Room);
    WriteFile("empty.qulev", "");
    // The length is passed because a plain C string would end at the leading zero byte and leave
    // the file empty, the same case as the one before.
    WriteFile("nul.qulev", std::string("\0title", 6));
    // Twelve bytes with a carriage return as the tenth: the title is the nine bytes before it, and
    // the two after it must not show in the row.
    WriteFile("binary.qulev", std::string("\x01\xFF\xFE\x80 bin\x07\r\x02\x03", 12));
    // A title without any board is enough for a row, so listing a file does not depend on its
    // board.
    WriteFile("title-only.qulev", "Just a title");

    auto w = Start();
    const QStringList titles = Titles(*w);
    EXPECT_EQ(titles.size(), 7) << titles.join(QStringLiteral(" | ")).toStdString();
    for (const char* listed : {"Plain", "Upper", "Double extension", "Spaced", "Latin-1 name", "Just a title"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(listed))) << listed;
    // the binary file is listed by its first line, shown byte for byte
    EXPECT_TRUE(titles.contains(QString::fromLatin1("\x01\xFF\xFE\x80 bin\x07")));

    // a file with a name that is no valid UTF-8 still starts
    for (int i = 0; i < w->listBoxLevels->count(); ++i)
        if (w->listBoxLevels->item(i)->text() == QStringLiteral("Latin-1 name"))
            w->listBoxLevels->setCurrentRow(i);
    Press(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelTitle, "Latin-1 name");
    // The path must keep the raw 0xE9 byte. A round trip through UTF-8 text would replace it, and
    // the name would no longer match the file on disk.
    EXPECT_EQ(w->LevelFile, Path("latin1 \xE9.qulev"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LevelList, UnreadableFileIsLeftOut)
{
    // Permission bits do not stop root, so the locked file would be listed and the check would
    // fail for no fault of the list.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteLevel("a.qulev", "Readable", Room);
    WriteLevel("b.qulev", "Locked", Room);
    ::chmod(Path("b.qulev").c_str(), 0);
    auto w = Start();
    EXPECT_EQ(Titles(*w), QStringList{QStringLiteral("Readable")});
}

TEST_F(LevelList, TitlesInNaturalOrder)
{
    // The two longest numbers have 25 and 24 digits, more than 64 bits can hold (about 20 digits),
    // so the order cannot come from converting them to ordinary integers.
    const char* titles[] = {"Level 10", "Level 2", "Level 1", "", "Level", "Level 1000000000000000000000000",
                            "Level 999999999999999999999999", "abc", "ABC", "Zebra", "apple"};
    // The files are numbered l0 to l10 in the order of the array, in which Level 10 comes before
    // Level 2. An order by file name would therefore fail the checks.
    int n = 0;
    for (const char* title : titles)
        WriteLevel("l" + std::to_string(n++) + ".qulev", title, Room);
    auto w = Start();
    const QStringList order = Titles(*w);
    // indexOf gives -1 for a title that is not in the list, which would count as coming first. The
    // row count at the end of the test guards against a title that is missing.
    auto before = [&](const char* a, const char* b) {
        return order.indexOf(QString::fromUtf8(a)) < order.indexOf(QString::fromUtf8(b));
    };
    EXPECT_TRUE(before("Level 1", "Level 2"));
    EXPECT_TRUE(before("Level 2", "Level 10"));
    EXPECT_TRUE(before("Level 10", "Level 999999999999999999999999"));
    EXPECT_TRUE(before("Level 999999999999999999999999", "Level 1000000000000000000000000"));
    EXPECT_TRUE(before("", "abc"));
    EXPECT_TRUE(before("", "Level"));
    EXPECT_TRUE(before("Level", "Level 1"));
    EXPECT_TRUE(before("apple", "Zebra")); // a locale order, not the byte order
    EXPECT_EQ(order.size(), int(std::size(titles)));
}

// Runs on the bare compare function, without a window, so the same demands are made of three
// locales whatever the machine is set to.
TEST(TitleCollation, CaseSensitiveAndZeroOnlyForIdenticalTexts)
{
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const LocaleCompare compare = MakeTitleCollation(locale);
        EXPECT_EQ(compare("abc", "abc"), 0);
        EXPECT_NE(compare("abc", "ABC"), 0);
        // Swapping the arguments must flip the sign, as a sort relies on a consistent order.
        EXPECT_EQ(compare("abc", "ABC"), -compare("ABC", "abc"));
        EXPECT_LT(compare("", "a"), 0);
        EXPECT_LT(compare("Level", "Level "), 0);
        // By bytes Z (0x5A) comes before a (0x61), so a plain byte comparison would fail here, in
        // the C locale too.
        EXPECT_LT(compare("apple", "Zebra"), 0);
        // composed and decomposed e-acute look alike but are different texts
        EXPECT_NE(compare("caf\xC3\xA9", "cafe\xCC\x81"), 0);
        // The literal is split because b is a hex digit: written in one piece, the escape would
        // swallow it.
        EXPECT_NE(compare("a\xE2\x80\x8B" "b", "ab"), 0); // zero-width space
    }
}

TEST_F(LevelList, RowsAreDrawnGreenAndTheSelectedOneWhite)
{
    WriteLevel("a.qulev", "Alpha", Room);
    WriteLevel("b.qulev", "Beta", Room);
    auto w = Start();
    Settle();
    // Converted to a format without transparency, so that pixel() gives values that compare equal
    // to those of qRgb.
    const QImage list = w->listBoxLevels->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb green = qRgb(51, 168, 51), white = qRgb(255, 255, 255);
    // Rows are 25 pixels high, so y = 12 is the middle of row 0 (0 to 24), y = 37 that of row 1
    // (25 to 49), and y = 60 lies below both.
    EXPECT_EQ(list.pixel(2, 12), white);    // row 0, selected, left of the text
    EXPECT_EQ(list.pixel(200, 12), white);
    EXPECT_EQ(list.pixel(2, 37), green);    // row 1
    EXPECT_EQ(list.pixel(200, 37), green);
    EXPECT_EQ(list.pixel(200, 60), green);  // below the rows: the list's colour
    // the title starts 4 pixels in: text pixels of both colours' opposites
    int textInRow1 = 0;
    for (int x = 4; x < 40; ++x)
        for (int y = 29; y < 45; ++y)
            textInRow1 += list.pixel(x, y) != green;
    // A low bound instead of an exact picture keeps the check independent of the font.
    EXPECT_GT(textInRow1, 10);
    for (int y = 25; y < 50; ++y)
        EXPECT_EQ(list.pixel(3, y), green) << y; // nothing left of x = 4 in an unselected row
    EXPECT_EQ(w->listBoxLevels->item(0)->data(Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(w->listBoxLevels->visualItemRect(w->listBoxLevels->item(1)).height(), 25);
}

TEST_F(LevelList, DoubleClickStartsTheSelectedRowAndNothingWithoutOne)
{
    auto w = Start();
    QTest::mouseDClick(w->listBoxLevels->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(w->Mode, TformMain::Menu);

    WriteLevel("a.qulev", "Alpha", Room);
    WriteLevel("b.qulev", "Beta", Room);
    w->ShowMenu();
    // y = 37 lies in row 1, so Beta starts, not the row at the top.
    QTest::mouseDClick(w->listBoxLevels->viewport(), Qt::LeftButton, {}, QPoint(50, 37));
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelIndex, 1);
    EXPECT_EQ(w->LevelTitle, "Beta");
}

TEST_F(LevelList, ReturningSelectsThePlayedRowByPosition)
{
    WriteLevel("b.qulev", "Level 2", Room);
    // The box stands one step from the player and next to the target: the first Right walks up to
    // it, the second pushes it home and finishes the level.
    WriteLevel("c.qulev", "Level 3", {"wwwwwwwwww", "w p ba   w", "wwwwwwwwww"});
    auto w = Start();
    w->listBoxLevels->setCurrentRow(1);
    Press(w.get(), Qt::Key_Return);
    Press(w.get(), Qt::Key_Right);
    Press(w.get(), Qt::Key_Right);
    ASSERT_EQ(w->Mode, TformMain::Finished);
    Press(w.get(), Qt::Key_Return);
    ASSERT_EQ(w->Mode, TformMain::Menu);
    EXPECT_EQ(w->listBoxLevels->currentRow(), 1);
    EXPECT_EQ(w->listBoxLevels->currentItem()->text(), QStringLiteral("Level 3"));

    // a level added in front: the same position now holds another level
    WriteLevel("a.qulev", "Level 1", Room);
    w->ShowMenu();
    EXPECT_EQ(w->listBoxLevels->currentRow(), 1);
    EXPECT_EQ(w->listBoxLevels->currentItem()->text(), QStringLiteral("Level 2"));

    // fewer rows than the remembered position: nothing selected
    QFile::remove(QString::fromStdString(Path("a.qulev")));
    // Only Level 3 is left, in row 0, so the remembered row 1 no longer exists.
    QFile::remove(QString::fromStdString(Path("b.qulev")));
    w->ShowMenu();
    EXPECT_TRUE(w->listBoxLevels->selectedItems().isEmpty());
    Press(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->Mode, TformMain::Menu);
}

TEST_F(LevelList, VanishedLevelShowsTheMissingFileMessageOnTheGameScreen)
{
    WriteLevel("a.qulev", "A", Room);
    WriteLevel("b.qulev", "B", Room);
    auto w = Start();
    w->listBoxLevels->setCurrentRow(1);
    // Removed after the list was built, so the row is still there and can be started.
    QFile::remove(QString::fromStdString(Path("b.qulev")));
    Press(w.get(), Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Level-File does not exist!"));
    EXPECT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelIndex, 1);
    EXPECT_EQ(w->LevelFile, Path("b.qulev"));
    EXPECT_FALSE(w->tT->isActive());
}

TEST_F(LevelList, HugeTitlesAndManyFilesStillBuildTheList)
{
    WriteLevel("digits.qulev", "Level " + std::string(5000, '9'), Room);
    WriteLevel("long.qulev", std::string(20000, 'x'), Room);
    WriteLevel("one.qulev", "Level 1", Room);
    // Each number from 0 to 49 is used six times. Equal titles are not merged: 300 rows here and
    // the 3 before make 303.
    for (int i = 0; i < 300; ++i)
        WriteLevel("m" + std::to_string(i) + ".qulev", "Level " + std::to_string(i % 50), Room);
    auto w = Start();
    EXPECT_EQ(w->listBoxLevels->count(), 303);
    EXPECT_EQ(w->listBoxLevels->item(0)->text(), QStringLiteral("Level 0"));
    // long titles are cut for display; the order still counts the whole title
    EXPECT_EQ(w->listBoxLevels->item(301)->text(), QString::fromStdString("Level " + std::string(250, '9')) + QChar(0x2026));
    // 256 characters are kept and the ellipsis is one more. In the row above, that is "Level " and
    // 250 nines.
    EXPECT_EQ(w->listBoxLevels->item(302)->text().size(), 257);
}

TEST_F(LevelList, FilesOverTheLimitAndSpecialFilesAreLeftOut)
{
    WriteLevel("good.qulev", "Good", Room);
    // 100 MB (sparse: its size alone is refused, before any byte is read)
    std::ofstream(Path("endless.qulev"), std::ios::binary) << "www";
    std::filesystem::resize_file(Path("endless.qulev"), 100u << 20);
    // Opening a pipe for reading blocks until something opens it for writing, so a list that tried
    // to read this one would hang.
    ASSERT_EQ(::mkfifo(Path("pipe.qulev").c_str(), 0644), 0);
    // The link leads to a device that never ends, so reading it whole would never finish.
    ASSERT_EQ(::symlink("/dev/zero", Path("zero.qulev").c_str()), 0);
    auto w = Start();
    EXPECT_EQ(Titles(*w), QStringList{QStringLiteral("Good")});
}

TEST_F(LevelList, F5ReadsTheListAgainAndKeepsTheRowChosen)
{
    WriteLevel("b.qulev", "Level 2", Room);
    WriteLevel("c.qulev", "Level 3", Room);
    auto w = Start();
    w->listBoxLevels->setCurrentRow(1); // Level 3
    // saved by the editor while the list is shown
    WriteLevel("a.qulev", "Level 1", Room);
    // The new file does not show by itself; the list changes only when it is read again.
    EXPECT_EQ(Titles(*w), (QStringList{"Level 2", "Level 3"}));
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_EQ(Titles(*w), (QStringList{"Level 1", "Level 2", "Level 3"}));
    // The level is kept here, not the position: Level 3 moves from row 1 to row 2 and stays
    // selected.
    EXPECT_EQ(w->listBoxLevels->currentItem()->text(), QStringLiteral("Level 3"));
    // on the board F5 does nothing
    QTest::keyClick(w.get(), Qt::Key_Return);
    ASSERT_NE(w->Mode, TformMain::Menu);
    WriteLevel("d.qulev", "Level 4", Room);
    QTest::keyClick(w.get(), Qt::Key_F5);
    // d.qulev is on disk by now, so a count of 3 shows that the list was not read again.
    EXPECT_EQ(w->listBoxLevels->count(), 3);
}
