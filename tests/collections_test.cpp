// Collections in the game: the packs beside the program, a collection file
// in the plain-text notation and a folder of level files, opened from the
// level list, played, recorded and replayed.
#include "support/GameFixture.h"

#include "levelfile/Errors.h"
#include "levelfile/TextLines.h"
#include "rules/Collections.h"
#include "rules/Moves.h"

#include <QListWidget>
#include <QSignalSpy>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamblox;

namespace {

// One player, one box and one aim, so the level passes as playable wherever it is listed. With a
// single box it also stands for the easier pack in the test that orders packs by their boxes.
const std::vector<std::string> Room = {"wwwwwwwwww", "w p b a  w", "wwwwwwwwww"};
const std::string FirstSteps = TAMBLOX_DATA_DIR "/packs/first-steps/";
const std::string FirstStepsProofs = TAMBLOX_DATA_DIR "/proofs/first-steps/";

// A set in the common notation: one level for the board, and one of each
// kind that is not.
const std::string MixedSet = "A fine one\n#####\n#@$.#\n#####\n\n"
                             "Too wide\n############\n#@$.       #\n############\n\n"
                             "Nobody\n#####\n# $.#\n#####\n\n"
                             "Two of them\n#####\n#@$.#\n#@$.#\n#####\n\n"
                             "On its aim\n#####\n#+$.#\n#####\n\n"
                             "Box on a tile\n######\n#@R..#\n######\n\n"
                             "One way\n######\n#@r$.#\n######\n";

// Gives the texts exactly as shown, with the running number and, on a greyed row, the reason after
// the dash, so comparing a whole list checks order, numbering and reasons at once.
QStringList Rows(const TformMain& w)
{
    QStringList rows;
    for (int i = 0; i < w.listBoxLevels->count(); ++i)
        rows << w.listBoxLevels->item(i)->text();
    return rows;
}

// The row must exist: for one outside the list item() returns null and the call through it would
// crash. Check the number of rows first.
bool Enabled(const TformMain& w, int row) { return w.listBoxLevels->item(row)->flags() & Qt::ItemIsEnabled; }

} // namespace

// The tests share a scratch directory and scripted dialogs from the base fixture. An answer is
// queued before the call that opens its dialog, because that call returns only once the dialog has
// been answered.
class Collections : public GameFixture {
protected:
    // The base set-up runs first. The result of std::remove is ignored, as the settings file need
    // not exist. "Own level" then is the single row of the program's own list, which later tests
    // compare to tell that no collection is shown.
    void SetUp() override
    {
        GameFixture::SetUp();
        std::remove((UserRecordsDirectory() + "settings.txt").c_str());
        WriteLevel("own.qulev", "Own level", Room);
    }

    // Copies the shipped pack into the test's own directory, so playing and recording work on the
    // copy. Call it once per test: copy_file without options throws when the target exists. It
    // takes the folder's direct entries only and expects them to be plain files.
    void CopyFirstSteps()
    {
        std::filesystem::create_directories(Path("packs/first-steps"));
        for (const auto& entry : std::filesystem::directory_iterator(FirstSteps))
            std::filesystem::copy_file(entry.path(), Path("packs/first-steps/") + entry.path().filename().string());
    }

    // C in the level list, the item of that text chosen.
    void Choose(TformMain& w, const QString& startOfItem)
    {
        // The chooser is opened twice. The first time it is closed without an answer, just to
        // learn its items, because an item's index depends on which packs exist and what was
        // opened last. A file answer queued by the caller is left for the second opening.
        const std::size_t asked = dialogs.choices.size();
        dialogs.itemAnswers.push_back(std::nullopt);
        Press(&w, Qt::Key_C);
        // A failed ASSERT leaves this helper only, not the test that called it, so the calling
        // test still runs on and its own checks may fail as well.
        ASSERT_EQ(dialogs.choices.size(), asked + 1) << "no chooser";
        // Asked again with the right answer, now that the items are known.
        const QStringList items = dialogs.choices.back();
        // The first item that begins with the text wins, and the loop ends there. As only the
        // beginning counts, "First Steps (20 levels)" does not pick "Opened last: First Steps",
        // though both name the same pack.
        int index = -1;
        for (int i = 0; i < items.size() && index < 0; ++i)
            if (items[i].startsWith(startOfItem))
                index = i;
        ASSERT_GE(index, 0) << items.join(QStringLiteral(" | ")).toStdString();
        dialogs.itemAnswers.push_back(index);
        Press(&w, Qt::Key_C);
    }

    // The moves of a play log, made by the rules' keys of the window.
    static void Play(TformMain& w, const TextLines& words)
    {
        // A word that names no direction gives no value and is skipped silently, so a log with
        // unknown words shows up only when the level is not won at the end.
        for (const std::string& word : words)
            if (const std::optional<Direction> d = DirectionFromMoveWord(word))
                w.MoveInDirection(*d);
    }
};

TEST_F(Collections, APackIsPlayedRecordedAndItsLogReplaysAfterARestart)
{
    CopyFirstSteps();
    const std::string level = "0001 First Steps 1.qulev";
    {
        // The inner block is the first run of the game. Its window is destroyed at the closing
        // brace, so whatever the second Start() shows can only have come from what was kept on
        // disk.
        auto w = Start();
        Choose(*w, QStringLiteral("First Steps (20 levels)"));
        // This must be an ASSERT: the next lines take items 0 and 19, which would be null in a
        // shorter list.
        ASSERT_EQ(w->listBoxLevels->count(), 20);
        EXPECT_EQ(w->listBoxLevels->item(0)->text(), QStringLiteral("1  First Steps 1"));
        EXPECT_EQ(w->listBoxLevels->item(19)->text(), QStringLiteral("20  First Steps 20"));
        EXPECT_TRUE(w->labelCollection->isVisible());
        EXPECT_EQ(w->labelCollection->text(), QStringLiteral("First Steps: 20 levels, 0 solved"));

        // The first level, won by its proof's moves.
        Press(w.get(), Qt::Key_Return);
        ASSERT_EQ(w->Mode, TformMain::Game);
        EXPECT_EQ(w->LevelFile, Path("packs/first-steps/" + level));
        TextLines proof = ReadTextLines(FirstStepsProofs + "0001 First Steps 1.qulog", PlayLogLimit);
        // The first line of a play log names its level and the moves begin on the second, so the
        // name is taken off before the rest is played.
        proof.erase(proof.begin());
        Play(*w, proof);
        ASSERT_EQ(w->Mode, TformMain::Finished);
        // The win is followed by work on the records that may still be running. The macro keeps
        // the event loop going for up to 10 seconds until RecordsBusy() is false, so the count and
        // the marks read below include this win.
        QTRY_VERIFY_WITH_TIMEOUT(!w->RecordsBusy(), 10000);

        // Its log names the level in its pack's folder.
        dialogs.Answer(ConfirmAnswer::Yes);
        // Both answers are queued before DoFormSaveLog() is called, since its dialogs are answered
        // inside that call.
        dialogs.AnswerFile(QString::fromStdString(Path("won.qulog")));
        w->DoFormSaveLog();
        const TextLines log = ReadTextLines(Path("won.qulog"), PlayLogLimit);
        ASSERT_FALSE(log.empty());
        // The name is relative to the program's directory and keeps the pack's folder. The bare
        // file name would not say which folder to look in, and PlayLog() below has to find the
        // level from this line alone.
        EXPECT_EQ(log[0], "packs/first-steps/" + level);

        // Back in the list: the pack, its count, its mark.
        Press(w.get(), Qt::Key_Return);
        ASSERT_EQ(w->Mode, TformMain::Menu);
        EXPECT_EQ(w->labelCollection->text(), QStringLiteral("First Steps: 20 levels, 1 solved"));
        Press(w.get(), Qt::Key_P);
        EXPECT_NE(w->listBoxLevels->item(0)->data(LevelRowDelegate::MarkRole).toInt(), LevelRowDelegate::NoMark);
        // The neighbouring row, never played, is the control: it shows that the win marked its own
        // level and not the whole pack.
        EXPECT_EQ(w->listBoxLevels->item(1)->data(LevelRowDelegate::MarkRole).toInt(), LevelRowDelegate::NoMark);
        EXPECT_FALSE(w->listBoxLevels->item(0)->toolTip().isEmpty());

        // Backspace: the program's own list again.
        Press(w.get(), Qt::Key_Backspace);
        EXPECT_FALSE(w->ShownCollection);
        EXPECT_FALSE(w->labelCollection->isVisible());
        EXPECT_EQ(Rows(*w), QStringList{QStringLiteral("Own level")});
    }
    // A restart: the pack opened last is offered first, its mark is there,
    // and the log replays to the win.
    auto w = Start();
    Choose(*w, QStringLiteral("Opened last: First Steps"));
    EXPECT_EQ(dialogs.choices.back().front(), QStringLiteral("Opened last: First Steps"));
    EXPECT_EQ(w->labelCollection->text(), QStringLiteral("First Steps: 20 levels, 1 solved"));
    EXPECT_NE(w->listBoxLevels->item(0)->data(LevelRowDelegate::MarkRole).toInt(), LevelRowDelegate::NoMark);
    w->PlayLog(Path("won.qulog"));
    EXPECT_EQ(w->Mode, TformMain::Finished);
    EXPECT_EQ(w->LevelFile, Path("packs/first-steps/" + level));
    // Covers both runs, as the list of shown dialogs is not cleared in between.
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("error")).empty());
}

TEST_F(Collections, ACollectionFileListsEveryLevelAndGreysThoseNotForThisBoard)
{
    WriteFile("elsewhere/My Set.txt", MixedSet);
    auto w = Start();
    dialogs.AnswerFile(QString::fromStdString(Path("elsewhere/My Set.txt")));
    Choose(*w, QStringLiteral("A collection file"));
    EXPECT_EQ(dialogs.Kind(QStringLiteral("open")).size(), 1u);
    // Levels that do not fit are listed too, so a row keeps its place in the file: seven levels
    // give seven rows, and 7 less the five greyed ones leaves rows 0 and 6 to play.
    ASSERT_EQ(Rows(*w).size(), 7);
    EXPECT_EQ(w->labelCollection->text(), QStringLiteral("My Set: 7 levels, 0 solved, 5 not for this board"));
    // Rows count from 0. The reasons follow from the set's text: a row 12 cells wide, no @, two @,
    // a + for the player on an aim, and R for a box standing on a one-way tile. The small r in row
    // 6 is an empty one-way tile, which is allowed.
    const std::vector<std::pair<int, const char*>> greyed = {
        {1, "larger than 10 by 10"}, {2, "no player"}, {3, "2 players"}, {4, "on an aim"}, {5, "one-way tile"}};
    EXPECT_TRUE(Enabled(*w, 0));
    EXPECT_TRUE(Enabled(*w, 6));
    for (const auto& [row, reason] : greyed) {
        EXPECT_FALSE(Enabled(*w, row)) << row;
        EXPECT_TRUE(w->listBoxLevels->item(row)->toolTip().contains(QString::fromUtf8(reason))) << row;
        EXPECT_TRUE(w->listBoxLevels->item(row)->text().contains(QString::fromUtf8(reason))) << row;
    }

    // A greyed row does not start; the last, with its one-way tile, does,
    // from its own level file in the collection's folder.
    w->listBoxLevels->setCurrentRow(6);
    Press(w.get(), Qt::Key_Return);
    ASSERT_EQ(w->Mode, TformMain::Game);
    EXPECT_EQ(w->LevelTitle, "One way");
    // The file's number is the level's place counted from 1, so row 6 becomes 0007, followed by
    // the level's title.
    EXPECT_EQ(w->LevelFile, Path("packs/My Set/0007 One way.qulev"));
    // The level is centred on the 10 by 10 board. It is 6 wide and 3 high, so it starts at column
    // (10 - 6) / 2 = 2 and row (10 - 3) / 2 = 3, rounded down. The r stands at column 2, row 1 of
    // the drawing, which makes column 4, row 4.
    EXPECT_EQ(w->Board[std::size_t(CellIndex(4, 4))], ceOneDirRight);
    // The .source file ties the folder to the collection file it was laid from, by its canonical
    // path. That is how two files with the same name are told apart below.
    EXPECT_EQ(ReadTextLines(Path("packs/My Set/.source"), 4096).at(0),
              std::filesystem::canonical(Path("elsewhere/My Set.txt")).string());

    // Another file of the same name is laid in a folder of its own.
    WriteFile("other/My Set.txt", "Other\n#####\n#@$.#\n#####\n");
    EXPECT_EQ(ReadCollectionFile(Path("other/My Set.txt"), AppDir()).folder, "packs/My Set 2/");
    // Read again, the first file gets its old folder back and not a third one, because the .source
    // there names it.
    EXPECT_EQ(ReadCollectionFile(Path("elsewhere/My Set.txt"), AppDir()).folder, "packs/My Set/");
    EXPECT_TRUE(dialogs.Kind(QStringLiteral("error")).empty());
}

TEST_F(Collections, AFolderIsListedInTheNaturalOrderOfItsFileNames)
{
    WriteLevel("set/0010 Ten.qulev", "Ten", Room);
    WriteLevel("set/0002 Two.qulev", "Two", Room);
    WriteLevel("set/10000 Last.qulev", "Last", Room);
    WriteLevel("set/0003 Nobody.qulev", "Nobody", {"wwwwwwwwww", "w   b a  w", "wwwwwwwwww"});
    // The second line should be a colour, so this level fails to read. It must still take a row,
    // and the levels after it must still be listed.
    WriteFile("set/0004 Broken.qulev", "Broken\r\nnot a colour\r\n");
    auto w = Start();
    dialogs.AnswerFile(QString::fromStdString(Path("set")));
    Choose(*w, QStringLiteral("A folder of level files"));
    // The numbers count the rows and are not taken from the file names: 0010 Ten becomes 4 and
    // 10000 Last becomes 5. The broken level is compared by its beginning only, which leaves the
    // wording of its reason open.
    EXPECT_EQ(Rows(*w).mid(0, 2), (QStringList{QStringLiteral("1  Two"), QStringLiteral("2  Nobody \u2014 the level has no player")}));
    EXPECT_TRUE(Rows(*w)[2].startsWith(QStringLiteral("3  Broken \u2014 ")));
    EXPECT_EQ(Rows(*w).mid(3), (QStringList{QStringLiteral("4  Ten"), QStringLiteral("5  Last")}));
    EXPECT_FALSE(Enabled(*w, 2));
    // Copied into packs/ when started, the colours kept.
    w->listBoxLevels->setCurrentRow(4);
    Press(w.get(), Qt::Key_Return);
    // Unlike a level from a collection file, one from a folder keeps its own file name, so 10000
    // stays although it is row 5.
    EXPECT_EQ(w->LevelFile, Path("packs/set/10000 Last.qulev"));
    EXPECT_EQ(ReadTextLines(w->LevelFile, LevelFileLimit).at(2), "clGray");
}

TEST_F(Collections, HostileFilesGiveAClearMessageAndKeepTheList)
{
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so reading it like a plain file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0600), 0);
    // The length is given because the bytes contain a NUL, at which a plain C string would end: 1
    // + 3 + 5 = 9. The literal is split after \x7f, as the E that follows would otherwise be read
    // as another hex digit.
    WriteFile("binary.txt", std::string("\x7f" "ELF\x01\x00\xff\xfe\x80", 9));
    WriteFile("empty.txt", "");
    ::symlink("/dev/zero", Path("zero.txt").c_str());
    auto w = Start();
    // The order matters for the checks below: the pipe, the device and the missing file give the
    // three errors, then the binary and the empty file, which can be read but hold no level, give
    // the two plain messages.
    for (const char* name : {"pipe.txt", "zero.txt", "missing.txt", "binary.txt", "empty.txt"}) {
        dialogs.AnswerFile(QString::fromStdString(Path(name)));
        Choose(*w, QStringLiteral("A collection file"));
        EXPECT_FALSE(w->ShownCollection) << name;
        EXPECT_EQ(Rows(*w), QStringList{QStringLiteral("Own level")}) << name;
    }
    const auto errors = dialogs.Kind(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("pipe.txt")));
    const auto informs = dialogs.Kind(QStringLiteral("inform"));
    ASSERT_EQ(informs.size(), 2u);
    EXPECT_EQ(informs[0].text, QStringLiteral("\"binary\" holds no level."));
    EXPECT_EQ(w->Mode, TformMain::Menu);

    // Millions of tiny levels: the first 100,000 listed, the rest said.
    std::string tiny;
    // One level more than the limit, so exactly one is left out and the cut flag must be set. At 5
    // bytes each the text is about half a megabyte, so it is the count of levels that ends the
    // list and not the file's size.
    for (int i = 0; i < 100'001; ++i)
        tiny += "#@#\n\n";
    WriteFile("tiny.txt", tiny);
    const Collection many = ReadCollectionFile(Path("tiny.txt"), AppDir());
    EXPECT_EQ(many.levels.size(), CollectionLevelLimit);
    EXPECT_TRUE(many.cut);

    // A link planted at a level's name in the laid folder is never
    // written through.
    WriteFile("set.txt", "A\n#####\n#@$.#\n#####\n");
    const Collection set = ReadCollectionFile(Path("set.txt"), AppDir());
    std::filesystem::create_directories(Path("packs/set"));
    // With this line the folder counts as the one laid for set.txt, so laying the level goes for
    // that folder and meets the link at 0001 A.qulev.
    WriteFile("packs/set/.source", set.source + "\n");
    WriteFile("target.txt", "keep");
    ::symlink(Path("target.txt").c_str(), Path("packs/set/0001 A.qulev").c_str());
    EXPECT_THROW(LayCollectionLevel(set, 0, AppDir()), PlatformError);
    // The exception alone would not prove that nothing was written before it was thrown; the
    // unchanged text behind the link does.
    EXPECT_EQ(ReadTextLines(Path("target.txt"), 100).at(0), "keep");
}

TEST_F(Collections, PacksAreOfferedFromTheFewestBoxesAndLaidCollectionsAreNoPacks)
{
    WriteLevel("packs/hard-ones/0001 H.qulev", "H", {"wwwwwwwwww", "w p bbaa w", "wwwwwwwwww"});
    WriteLevel("packs/easy/0001 E.qulev", "E", Room);
    WriteLevel("packs/laid/0001 L.qulev", "L", Room);
    // The .source file is what sets a laid collection apart from a pack: of the three folders
    // under packs/ only the two without one are offered.
    WriteFile("packs/laid/.source", "/somewhere/laid.txt\n");
    const std::vector<PackEntry> packs = ListPacks(AppDir());
    ASSERT_EQ(packs.size(), 2u);
    // The name shown is made from the folder's: hyphens become spaces and each word gets a
    // capital, so hard-ones reads Hard Ones, while source keeps the folder as it is on disk.
    EXPECT_EQ(packs[0].name, "Easy");
    EXPECT_EQ(packs[1].name, "Hard Ones");
    EXPECT_EQ(packs[1].source, "packs/hard-ones");
    const Collection pack = ReadCollection("packs/hard-ones", AppDir());
    EXPECT_EQ(pack.kind, CollectionKind::Pack);
    // A pack's level already lies under packs/, so laying it gives back the path of that very
    // file, without a numbered copy elsewhere.
    EXPECT_EQ(LayCollectionLevel(pack, 0, AppDir()), Path("packs/hard-ones/0001 H.qulev"));
}
