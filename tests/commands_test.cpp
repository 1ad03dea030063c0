// The editor's level commands: clear, fill, round, save, load and import.
#include "solver/PuzzleGenerator.h"
#include "support/EditorFixture.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDialogs.h"

#include "levelfile/Errors.h"
#include "levelfile/Paths.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamblox;

namespace {

// A level file as the editor writes it, from rows drawn as level-file cells.
std::string LevelText(const std::string& title, const std::string& colours, std::vector<std::string> rows)
{
    std::string text = title + "\r\n" + colours + "\r\n\r\nx0123456789x\r\n";
    // Missing rows are filled up with floor and rows beyond the tenth are dropped. A given row
    // that is too short is not padded: "wp" is written as 0wpx.
    rows.resize(10, std::string(10, ' '));
    for (std::size_t r = 0; r < rows.size(); ++r)
        text += std::to_string(r) + rows[r] + "x\r\n";
    return text + "xxxxxxxxxxxx\r\n";
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

} // namespace

// The tests trigger the real menu items with the dialogs answered in advance, then compare the
// grid, the palette and the files written. Many start from Scribble(), so that a command which
// does nothing cannot pass by finding the defaults in place.
class Commands : public EditorFixture {
protected:
    // Everything a level holds beside its grid. Colours and boxes use the same order: G, then A,
    // then B. The defaulted comparison goes through the arrays element by element, so one
    // EXPECT_EQ covers all seven values.
    struct PaletteState {
        std::string title;
        ColorValue colours[3];
        bool boxes[3];
        bool operator==(const PaletteState&) const = default;
    };
    PaletteState Palette() const
    {
        return {toolbar->TitleBytes(),
                {toolbar->panelGColor->Color(), toolbar->panelLColorA->Color(), toolbar->panelLColorB->Color()},
                {toolbar->checkBoxGColor->isChecked(), toolbar->checkBoxLColorA->isChecked(),
                 toolbar->checkBoxLColorB->isChecked()}};
    }
    // The colours are set after the boxes, so the panels end up with the colours of p whatever
    // switching a box did to them.
    void SetPalette(const PaletteState& p)
    {
        toolbar->SetTitleBytes(p.title);
        toolbar->checkBoxGColor->setChecked(p.boxes[0]);
        toolbar->checkBoxLColorA->setChecked(p.boxes[1]);
        toolbar->checkBoxLColorB->setChecked(p.boxes[2]);
        toolbar->panelGColor->SetColor(p.colours[0]);
        toolbar->panelLColorA->SetColor(p.colours[1]);
        toolbar->panelLColorB->SetColor(p.colours[2]);
    }
    // Some level that differs from every default.
    void Scribble()
    {
        // The box of the middle colour is off because that colour is clNone. Saving and loading
        // derive the box from clNone, so only a matching pair comes back the same.
        SetPalette({"Scribbled", {StringToColor("clRed"), clNone, StringToColor("clNavy")}, {true, false, true}});
        // Cells 0, 3, 6 up to 99 become boxes, 34 in all. Cell 55 is no multiple of 3, so the
        // player placed there replaces none of them.
        for (int i = 0; i < CellCount; i += 3)
            level->Grid[std::size_t(i)] = ceBox;
        level->Grid[55] = cePlayer;
    }
    void Load(const std::string& name)
    {
        // The answer has to be queued before the trigger, which opens the dialog and returns only
        // when the command is done.
        dialogs.AnswerFile(QPath(name));
        menu->menuLoad->trigger();
    }
    void Import(const std::string& name)
    {
        dialogs.AnswerFile(QPath(name));
        menu->menuImport->trigger();
    }
    // Chooses the name in the save dialog; should the file written exist,
    // the question whether to replace it is answered Yes.
    void Save(const std::string& name)
    {
        // The name tested is the one that will be written and not the one chosen: for level.txt it
        // is level.qulev. Yes is queued only when the question will come; an answer left over
        // would be taken by a later question.
        if (QFileInfo::exists(QPath(WithExtension(name, ".qulev"))))
            dialogs.Answer(ConfirmAnswer::Yes);
        ChooseSaveName(name);
    }
    // For tests that answer the question about replacing a file themselves, or expect none: a
    // question asked here must already have its answer queued.
    void ChooseSaveName(const std::string& name)
    {
        dialogs.AnswerFile(QPath(name));
        menu->menuSave->trigger();
    }
    QStringList Errors() const
    {
        // Collects every error since dialogs.shown was last cleared, so a test that checks several
        // cases in a row has to clear it before each.
        QStringList errors;
        for (const auto& shown : dialogs.Kind("error"))
            errors << shown.text;
        return errors;
    }
};


TEST_F(Commands, QuestionsGoOnOnlyOnYes)
{
    Start(false);
    struct Case {
        QAction* item;
        const char* question;
    };
    const Case cases[] = {
        {menu->menuClear, "Clear the Level?"},
        {menu->menuFill, "Overwrite Level and fill with Walls?"},
        {menu->menuRound, "Overwrite Level and round with Walls?"},
    };
    for (const Case& c : cases) {
        // Closing the box must count as No: nothing may be lost by a question that was not
        // answered.
        for (ConfirmAnswer answer : {ConfirmAnswer::No, ConfirmAnswer::Closed}) {
            // Scribbled anew for each answer and only then copied, so a change that slipped
            // through in one round cannot hide in the next.
            Scribble();
            const BoardCells grid = level->Grid;
            const PaletteState palette = Palette();
            dialogs.Answer(answer);
            c.item->trigger();
            EXPECT_EQ(dialogs.shown.back().text, QString::fromLatin1(c.question));
            EXPECT_EQ(dialogs.shown.back().buttons, ConfirmButtons::YesNo);
            EXPECT_EQ(level->Grid, grid) << c.question;
            EXPECT_EQ(Palette(), palette) << c.question;
        }
    }
}

TEST_F(Commands, ClearFillAndRound)
{
    Start(false);
    Scribble();
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuClear->trigger();
    for (CellCode c : level->Grid)
        EXPECT_EQ(c, ceFloor);
    // 10066329 is 0x999999 in decimal, the same colour that the level's lines write as $00999999
    // below.
    EXPECT_EQ(Palette(), (PaletteState{"Title", {10066329u, 0xFFFFFFu, 0xC0C0C0u}, {true, true, true}}));
    // saved at once
    const TextLines lines = level->LevelLines();
    EXPECT_EQ(TextLines(lines.begin(), lines.begin() + 4),
              (TextLines{"Title", "$00999999", "clWhite", "clSilver"}));

    // Fill: 100 walls; title, colours and boxes untouched
    Scribble();
    // Taken once, after scribbling, and compared again at the very end, so it covers Fill and both
    // runs of Round.
    const PaletteState palette = Palette();
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuFill->trigger();
    for (CellCode c : level->Grid)
        EXPECT_EQ(c, ceWall);
    EXPECT_EQ(Palette(), palette);
    // Round after Fill changes nothing
    dialogs.Answer(ConfirmAnswer::Yes);
    // The ring is already wall after Fill and the inside must be left alone, so all 100 cells are
    // still walls.
    menu->menuRound->trigger();
    for (CellCode c : level->Grid)
        EXPECT_EQ(c, ceWall);

    // Round on a board full of boxes: 36 ring walls, 64 boxes inside
    level->Grid.fill(ceBox);
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuRound->trigger();
    int walls = 0, boxes = 0;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            const bool ring = row == 0 || row == 9 || column == 0 || column == 9;
            EXPECT_EQ(Cell(column, row), ring ? ceWall : ceBox) << column << "," << row;
            walls += Cell(column, row) == ceWall;
            boxes += Cell(column, row) == ceBox;
        }
    EXPECT_EQ(walls, 36);
    EXPECT_EQ(boxes, 64);
    EXPECT_EQ(Palette(), palette);
}

TEST_F(Commands, SaveForcesTheExtensionAndRemembersTheChosenName)
{
    Start(false);
    // The folder has a dot in its name, so that looking for the extension must stop at the last
    // slash: dir.d/name has none and gets one added, instead of becoming dir.qulev.
    QDir(QString::fromStdString(AppDir())).mkdir(QStringLiteral("dir.d"));
    // Only the last extension is replaced, so a.b.c keeps its first dot and becomes a.b.qulev. The
    // six written names all differ, so no question about replacing a file comes up.
    const std::pair<const char*, const char*> cases[] = {
        {"level.txt", "level.qulev"}, {"my.level", "my.qulev"},       {"a.b.c", "a.b.qulev"},
        {"plain", "plain.qulev"},     {"dir.d/name", "dir.d/name.qulev"}, {"done.qulev", "done.qulev"},
    };
    for (auto [chosen, written] : cases) {
        Save(chosen);
        EXPECT_TRUE(QFile::exists(QPath(written))) << chosen;
        if (std::string(chosen) != written) {
            EXPECT_FALSE(QFile::exists(QPath(chosen))) << chosen;
        }
    }
    // the dialog opens with the name last chosen, as it was chosen
    const auto saves = dialogs.Kind("save");
    // The first dialog has no earlier name and opens in the program's directory. The second offers
    // level.txt, the name as chosen, although level.qulev is what was written.
    EXPECT_EQ(saves[0].request.fileName, QString());
    EXPECT_EQ(saves[0].request.directory, QString::fromStdString(AppDir()));
    EXPECT_EQ(saves[1].request.fileName, QPath("level.txt"));
    EXPECT_EQ(saves[0].request.filter, QStringLiteral("Quorvane - Level|*.qulev"));
    EXPECT_EQ(saves[0].request.defaultSuffix, QStringLiteral("qulev"));
    // cancelled: nothing is written
    const QStringList before = QDir(QString::fromStdString(AppDir())).entryList(QDir::Files);
    dialogs.AnswerFile(std::nullopt);
    menu->menuSave->trigger();
    EXPECT_EQ(QDir(QString::fromStdString(AppDir())).entryList(QDir::Files), before);
    // Holds for the whole test: no chosen name led to an existing file, and the cancelled dialog
    // stopped before any question.
    EXPECT_TRUE(dialogs.Kind("confirm").empty());
}

TEST_F(Commands, SaveAsksBeforeReplacingAnotherFileThatTheForcedExtensionNames)
{
    Start(false);
    WriteFile("keep.qulev", "precious");
    toolbar->SetTitleBytes("New");
    dialogs.Answer(ConfirmAnswer::No);
    // keep.txt does not exist, but the forced extension turns it into keep.qulev, which does. The
    // question must therefore be asked about the final name.
    ChooseSaveName("keep.txt");
    ASSERT_EQ(dialogs.Kind("confirm").size(), 1u);
    EXPECT_TRUE(dialogs.Kind("confirm")[0].text.contains(QPath("keep.qulev")));
    EXPECT_EQ(ReadFile("keep.qulev"), "precious");
    dialogs.Answer(ConfirmAnswer::Yes);
    ChooseSaveName("keep.txt");
    EXPECT_EQ(ReadFile("keep.qulev").substr(0, 5), "New\r\n");
    // a name chosen as it stands gets the same question in the same box
    // (the save dialog's own question is off)
    toolbar->SetTitleBytes("Newer");
    dialogs.Answer(ConfirmAnswer::Closed);
    ChooseSaveName("keep.qulev");
    // The count runs over all three attempts: No, Yes and Closed.
    ASSERT_EQ(dialogs.Kind("confirm").size(), 3u);
    EXPECT_EQ(dialogs.Kind("confirm")[2].text,
              QPath("keep.qulev") + QStringLiteral(" already exists.\nDo you want to replace it?"));
    // Had the closed box counted as Yes, the first five characters would now be "Newer".
    EXPECT_EQ(ReadFile("keep.qulev").substr(0, 5), "New\r\n");
}

TEST_F(Commands, SaveAndLoadGiveBackTheLevelWithBoxesFollowingClNone)
{
    Start(false);
    Scribble();
    level->Grid[0] = cePlayer; // two players are kept as they are
    const BoardCells grid = level->Grid;
    const PaletteState palette = Palette();
    Save("round.qulev");
    const TextLines lines = SplitTextLines(ReadFile("round.qulev"));
    // The title, three colours, a blank line, the ruler, ten rows and the closing line.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(TextLines(lines.begin(), lines.begin() + 4), (TextLines{"Scribbled", "clRed", "clNone", "clNavy"}));
    // The last 14 bytes are the twelve x of the closing line with their CR LF, so the file ends in
    // a line break.
    EXPECT_EQ(ReadFile("round.qulev").substr(ReadFile("round.qulev").size() - 14), "xxxxxxxxxxxx\r\n");

    dialogs.Answer(ConfirmAnswer::Yes);
    // Cleared first, so that the grid, title, colours and boxes compared below can only have come
    // from the file.
    menu->menuClear->trigger();
    Load("round.qulev");
    EXPECT_EQ(level->Grid, grid);
    EXPECT_EQ(Palette(), palette);
    EXPECT_FALSE(toolbar->checkBoxLColorA->isChecked());

    // a switched-off colour that got a new colour from the chooser is saved
    // with it, and loading turns its box on
    dialogs.AnswerColour(QColor(0, 128, 0));
    toolbar->ColorClick(toolbar->panelLColorA);
    EXPECT_FALSE(toolbar->checkBoxLColorA->isChecked());
    Save("round.qulev");
    EXPECT_EQ(SplitTextLines(ReadFile("round.qulev"))[2], "clGreen");
    Load("round.qulev");
    EXPECT_TRUE(toolbar->checkBoxLColorA->isChecked());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(Commands, LoadReadsRowsByTheLevelFileRules)
{
    Start(false);
    // two players, a short file of 4 row lines, a row without its closing x
    WriteFile("short.qulev", "Short\nclWhite\n$1FFFFFFF\n255\n\nx0123456789x\n0p  p     x\n1wwwwwwwwww\n2bagziuo\nxxxxxxxxxxxx\n");
    Scribble();
    Load("short.qulev");
    // The first character and the last are taken off each row, whatever they are, and what is
    // missing is floor. Row 1 has ten walls but no closing x, so its tenth wall goes as the last
    // character and nine remain. Row 2 loses its o the same way.
    EXPECT_EQ(GridRows()[0], "p  p      ");
    EXPECT_EQ(GridRows()[1], "wwwwwwwww ");
    EXPECT_EQ(GridRows()[2], "bagziu    "); // the row digit and the last character are no cells
    for (int row = 3; row < 10; ++row)
        EXPECT_EQ(GridRows()[std::size_t(row)], "          ");
    // Three ways to write a colour: a name, hexadecimal after a $, and plain decimal. $1FFFFFFF is
    // the value of clNone, so the box of the second colour is off, and 255 is 0xFF.
    EXPECT_EQ(Palette(), (PaletteState{"Short", {0xFFFFFFu, clNone, 0xFFu}, {true, false, true}}));
    // the open dialog: level files first, and the name last chosen
    const auto opens = dialogs.Kind("open");
    EXPECT_EQ(opens[0].request.filter, QStringLiteral("Quorvane - Level|*.qulev|All files|*.*"));
    // The index counts from 1, so the dialog for loading opens on the first filter, the level
    // files.
    EXPECT_EQ(opens[0].request.filterIndex, 1);
    EXPECT_EQ(opens[0].request.defaultSuffix, QStringLiteral("qulev"));
    // one memory for Load and Import
    dialogs.AnswerFile(std::nullopt);
    menu->menuImport->trigger();
    EXPECT_EQ(dialogs.Kind("open").back().request.fileName, QPath("short.qulev"));
    EXPECT_EQ(dialogs.Kind("open").back().request.filterIndex, 2);
    // a cancelled dialog keeps the memory and changes nothing
    dialogs.AnswerFile(std::nullopt);
    menu->menuLoad->trigger();
    EXPECT_EQ(dialogs.Kind("open").back().request.fileName, QPath("short.qulev"));
    EXPECT_EQ(GridRows()[0], "p  p      ");
}

TEST_F(Commands, LoadErrorsLeaveWhatTheStepsBeforeThemDid)
{
    Start(false);
    struct Case {
        const char* name;
        std::string content; // empty name: no file at all
        std::string error;
        bool gridCleared;
        PaletteState palette; // after the error
    };
    // The colours hold red in the lowest byte: clRed is 0xFF and clNavy is 0x800000.
    const PaletteState scribbled{"Scribbled", {0xFFu, clNone, 0x800000u}, {true, false, true}};
    // Builds the palette expected after a load that stopped part way: the new title and the first
    // few colours, with the rest still as scribbled. For two lines that is the title Two and
    // clLime, then the old clNone and clNavy.
    auto with = [&](std::string title, int colours, std::vector<ColorValue> set) {
        PaletteState p = scribbled;
        p.title = std::move(title);
        for (int i = 0; i < colours; ++i)
            p.colours[i] = set[std::size_t(i)];
        return p;
    };
    const Case cases[] = {
        {"missing", "", "Datei " + Path("missing.qulev") + " kann nicht geöffnet werden. No such file or directory.",
         false, scribbled},
        {"empty", "\r\n", "Listenindex überschreitet das Maximum (0)", true, scribbled},
        {"title only", "Only", "Listenindex überschreitet das Maximum (1)", true, with("Only", 0, {})},
        {"two lines", "Two\r\nclLime", "Listenindex überschreitet das Maximum (2)", true,
         with("Two", 1, {0x00FF00u})},
        {"bad second colour", "Bad\r\nclLime\r\nclWhit\r\nclRed\r\n", "'clWhit' ist kein gültiger Integerwert.",
         true, with("Bad", 1, {0x00FF00u})},
        {"bad third colour", "Bad\r\n$00FFFFFF\r\nclNone\r\n 12x\r\n", "' 12x' ist kein gültiger Integerwert.", true,
         with("Bad", 2, {0xFFFFFFu, clNone})},
        {"binary", std::string("\x01\xFF\x00\x02", 4), "Listenindex überschreitet das Maximum (1)", true,
         with("\x01\xFF", 0, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases but the first share f.qulev, each writing over the one before. The first has a
        // name of its own, which is never written.
        const std::string name = std::string(c.name == std::string("missing") ? "missing" : "f") + ".qulev";
        // Empty content already means that no file is made, so the case of a file without any
        // bytes is marked by a lone CR LF and turned into an empty text here.
        if (!c.content.empty())
            WriteFile(name, c.content == "\r\n" ? "" : c.content);
        // Set back before each case, as the earlier ones left parts of their own title and colours
        // behind. Boxes fill the grid so that a cleared one can be told from an untouched one.
        SetPalette(scribbled);
        level->Grid.fill(ceBox);
        dialogs.shown.clear();
        Load(name);
        EXPECT_EQ(Errors(), QStringList{QString::fromStdString(c.error)});
        for (CellCode cell : level->Grid)
            ASSERT_EQ(cell, c.gridCleared ? ceFloor : ceBox);
        EXPECT_EQ(Palette(), c.palette);
    }
    // a directory cannot be opened
    QDir(QString::fromStdString(AppDir())).mkdir(QStringLiteral("folder.qulev"));
    dialogs.shown.clear();
    Load("folder.qulev");
    EXPECT_EQ(Errors(), QStringList{QString::fromStdString("Datei " + Path("folder.qulev")
                                                           + " kann nicht geöffnet werden. Is a directory.")});
}

TEST_F(Commands, FourToSevenLinesGiveTitleColoursAndAnEmptyGrid)
{
    Start(false);
    // The four lines of title and colours plus 0 to 3 row lines. Even the seventh line, which is
    // where the first row stands in a full file, must leave no wall in the grid.
    for (int extra = 0; extra <= 3; ++extra) {
        std::string text = "T\r\nclRed\r\nclLime\r\nclBlue\r\n";
        for (int i = 0; i < extra; ++i)
            text += "0wwwwwwwwwwx\r\n";
        WriteFile("f.qulev", text);
        // Boxes beforehand, so that floor everywhere shows that the load cleared the grid.
        level->Grid.fill(ceBox);
        Load("f.qulev");
        for (CellCode cell : level->Grid)
            ASSERT_EQ(cell, ceFloor) << extra;
        // Blue is the highest byte of a colour, so clBlue is 0xFF0000. It stands on the fourth
        // line, which shows that all three colours were read even from the shortest file.
        EXPECT_EQ(toolbar->panelLColorB->Color(), 0xFF0000u);
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(Commands, ImportReadsThePlainNotation)
{
    Start(false);
    struct Case {
        const char* name;
        std::string text;
        std::string title;
        std::vector<std::string> rows; // the grid's first rows; the rest are walls
    };
    // The first line is the title and the last two lines are never part of the map, hence the
    // empty lines at the end of most texts. Map cells outside the 10 by 10 grid are cut: the
    // twelve rows of 13 characters leave ten rows of "wab wab wa". Where a map line ends early or
    // is empty, the grid keeps its walls.
    const Case cases[] = {
        {"six lines", "Title\n#####\n#@$.#\n#####\n\n\n", "Title", {"wwwwwwwwww", "wpbawwwwww", "wwwwwwwwww"}},
        {"four lines: the last two are never map lines", "Title\n#####\n#@$.#\n#####\n", "Title", {}},
        {"CR LF and CR", "T\r\n#####\r#@$.#\r\n#####\r\n\r\n", "T", {"wwwwwwwwww", "wpbawwwwww"}},
        {"larger than 10 by 10", "Big\n" + Repeat("#.$ #.$ #.$ #\n", 12) + "\n\n", "Big",
         std::vector<std::string>(10, "wab wab wa")},
        {"empty map lines leave walls", "E\n#  #\n\n\n# $#\n\n\n", "E", {"w  wwwwwww", "wwwwwwwwww", "wwwwwwwwww", "w bwwwwwww"}},
        {"spaces, tabs and unknown characters are floor; a short line ends in walls", "x\n  #  \t-X@\n\n\n", "x",
         {"  w     pw"}},
        {"plus is floor: no player", "x\n#+#\n\n\n", "x", {"w wwwwwwww"}},
        {"the one-way letters of Paste are floor here", "x\n#@rR$.#\n\n\n", "x", {"wp  bawwww"}},
        {"a file that begins with a map row takes it as its title", "#####\n#@ .#\n#####\n", "#####", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("plain.txt", c.text);
        Scribble();
        Import("plain.txt");
        std::vector<std::string> expected = c.rows;
        // The rows left out of a case are walls, since Import fills the grid with walls before it
        // draws the map. The rows that are given must be written out to the full 10 cells.
        expected.resize(10, "wwwwwwwwww");
        EXPECT_EQ(GridRows(), expected);
        // The notation has no colours, so Import sets the default ones and switches all three
        // boxes on, in place of those scribbled before.
        EXPECT_EQ(Palette(), (PaletteState{c.title, {10066329u, 0xFFFFFFu, 0xC0C0C0u}, {true, true, true}}));
    }
    EXPECT_TRUE(Errors().isEmpty());

    // one to three lines: the title, the defaults and walls everywhere
    for (const char* text : {"One", "One\n#@ #", "One\n#@ #\n#  #"}) {
        WriteFile("plain.txt", text);
        Scribble();
        Import("plain.txt");
        EXPECT_EQ(toolbar->TitleBytes(), "One");
        EXPECT_EQ(GridRows(), std::vector<std::string>(10, "wwwwwwwwww")) << text;
    }
}

TEST_F(Commands, ImportOfAnEmptyFileChangesOnlyTheGrid)
{
    Start(false);
    WriteFile("empty.txt", "");
    Scribble();
    const PaletteState palette = Palette();
    Import("empty.txt");
    // The title at index 0 is the first line asked for, and there is none. By then the grid is
    // cleared, but neither the walls nor the default colours have been set, so floor and the old
    // palette remain.
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Listenindex überschreitet das Maximum (0)")});
    for (CellCode cell : level->Grid)
        EXPECT_EQ(cell, ceFloor);
    EXPECT_EQ(Palette(), palette);
}

TEST_F(Commands, TitlesAreBytes)
{
    Start(false);
    // Latin-1 bytes that are no UTF-8, a tab and a trailing blank
    const std::string title = "Caf\xE9 \x09 end ";
    WriteFile("latin.qulev", LevelText(title, "clWhite\r\nclGray\r\nclSilver", {"wp"}));
    Load("latin.qulev");
    EXPECT_EQ(toolbar->editTitle->text(), QString::fromLatin1(title.c_str()));
    Save("copy.qulev");
    // The title was not edited, so the bytes that were read must be written back and not the shown
    // text encoded anew, which would turn E9 into two bytes.
    EXPECT_EQ(SplitTextLines(ReadFile("copy.qulev"))[0], title);
    // an edited title is written as the text typed (UTF-8)
    toolbar->editTitle->setText(QStringLiteral("Café"));
    // The file exists by now, so the helper queues a Yes for the question about replacing it.
    Save("copy.qulev");
    EXPECT_EQ(SplitTextLines(ReadFile("copy.qulev"))[0], "Caf\xC3\xA9");
    // a UTF-8 title is shown as such and written back unchanged
    WriteFile("utf8.qulev", LevelText("\xC3\x9C" "ber", "clWhite\r\nclGray\r\nclSilver", {}));
    Load("utf8.qulev");
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("Über"));
    EXPECT_EQ(toolbar->TitleBytes(), "\xC3\x9C" "ber");
}

TEST_F(Commands, ATitleIsOneLineWhateverIsTypedOrPastedIntoIt)
{
    Start();
    toolbar->editTitle->clear();
    // pasted: CR LF, a lone LF and a lone CR, and a NUL each become a space
    QGuiApplication::clipboard()->setText(QStringLiteral("first\r\nsecond\nthird\rfourth") + QChar(0) + QStringLiteral("end"));
    toolbar->editTitle->paste();
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("first  second third fourth end"));
    // typed or set by a program, the same
    toolbar->editTitle->insert(QStringLiteral("\n!"));
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("first  second third fourth end !"));
    Save("one line.qulev");
    const TextLines lines = SplitTextLines(ReadFile("one line.qulev"));
    // A line break left in the title would make 18 lines here and push every colour and row down
    // by one.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "first  second third fourth end !");
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuClear->trigger();
    Load("one line.qulev");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(toolbar->TitleBytes(), "first  second third fourth end !");
}

TEST_F(Commands, FailedSaveReportsTheCreateErrorAndKeepsTheOldFile)
{
    Start(false);
    WriteFile("old.qulev", "old content");
    toolbar->SetTitleBytes("New");
    {
        // Lets only 20 bytes be written to a file, fewer than any saved level has, so the save
        // fails half way. The inner block ends the limit before the checks and the next save.
        FileSizeLimit limit(20);
        Save("old.qulev");
    }
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(QString::fromStdString("Datei \"" + Path("old.qulev") + "\" kann nicht erstellt werden. ")))
        << Errors()[0].toStdString();
    EXPECT_EQ(ReadFile("old.qulev"), "old content");
    // The pattern would also match a partly written file left next to the old one under a longer
    // name; only the old file itself may be there.
    EXPECT_EQ(QDir(QString::fromStdString(AppDir())).entryList({QStringLiteral("old.qulev*")}, QDir::Files).size(), 1);
    // a name that cannot be created: a directory that does not exist
    dialogs.shown.clear();
    Save("no such dir/x.qulev");
    EXPECT_EQ(Errors(), QStringList{QString::fromStdString("Datei \"" + Path("no such dir/x.qulev")
                                                           + "\" kann nicht erstellt werden. No such file or directory.")});
    EXPECT_EQ(toolbar->TitleBytes(), "New");
}

TEST_F(Commands, ImportedDataSetLevelsSaveAndReadBackInTheGame)
{
    const std::string source = TAMBLOX_TEST_DATA_DIR "/levels/dm-hard-000.txt";
    // Opened as binary, so the titles and rows arrive byte for byte as they are in the data file.
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    std::stringstream all;
    all << in.rdbuf();
    Start(false);
    int levels = 0;
    // The parameter hides the fixture's level inside the callback. Each level takes two ways to a
    // board: directly through PlainLevelToBoard(), and through Import, Save and reading the saved
    // file. Both must give the same cells.
    ForEachPlainLevel(all.str(), [&](PlainLevel&& level) {
        std::string problem;
        const std::optional<PlainBoard> expected = PlainLevelToBoard(level, problem);
        EXPECT_TRUE(expected) << problem;
        // as a file to import: the title line, the rows and two empty lines
        std::string text = "; " + level.title + "\n";
        for (const std::string& row : level.rows)
            text += row + "\n";
        // Import never takes the last two lines as map rows, so without these two the last rows of
        // each level would be lost.
        text += "\n\n";
        WriteFile("one.txt", text);
        Import("one.txt");
        // From the second level on one.qulev exists, and the helper answers the question about
        // replacing it.
        Save("one.qulev");
        const TextLines saved = ReadTextLines(Path("one.qulev"), LevelFileLimit);
        EXPECT_EQ(LineAt(saved, 0), "; " + level.title);
        EXPECT_EQ(ReadBoardRows(saved), expected->cells) << level.title;
        ++levels;
        // Returning false stops the walk at the first level that fails, which keeps one mistake
        // from being reported a thousand times.
        return !testing::Test::HasFailure();
    });
    // Without this count the test would also pass if no level at all had been found in the data.
    EXPECT_EQ(levels, 1000);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(Commands, HostileFilesAreRefusedAndChangeNothing)
{
    Start(false);
    ASSERT_EQ(::mkfifo(Path("pipe.qulev").c_str(), 0644), 0);
    // 100 MB (sparse: its size alone is refused, before any byte is read)
    WriteFile("big.qulev", "\n\n");
    // 100u << 20 is 104,857,600 bytes, far above both limits: 1 MiB for a level file and 16 MiB
    // for an imported one.
    std::filesystem::resize_file(Path("big.qulev"), 100u << 20);
    const std::pair<std::string, std::string> cases[] = {
        {Path("pipe.qulev"), "Not a regular file."},
        {"/dev/zero", "Not a regular file."},
        {Path("big.qulev"), "The file is larger than 1 MiB, the most read from a file of its kind."},
    };
    // Each file goes through both commands. Scribbling anew each time gives the grid and the title
    // something to lose, as the refusal has to come before anything is cleared.
    for (bool import : {false, true})
        for (const auto& [path, reason] : cases) {
            Scribble();
            const BoardCells grid = level->Grid;
            dialogs.shown.clear();
            dialogs.AnswerFile(QString::fromStdString(path));
            (import ? menu->menuImport : menu->menuLoad)->trigger();
            // Built with the limit for Load. For Import the five characters "1 MiB" are replaced
            // by the larger limit; the reason for the pipe and the device names no limit and stays
            // as it is.
            std::string expected = "Datei " + path + " kann nicht geöffnet werden. " + reason;
            // an imported file may be a collection of levels of up to 16 MiB
            if (const std::size_t at = expected.find("1 MiB"); import && at != std::string::npos)
                expected.replace(at, 5, "16 MiB");
            EXPECT_EQ(Errors(), QStringList{QString::fromStdString(expected)});
            EXPECT_EQ(level->Grid, grid);
            EXPECT_EQ(toolbar->TitleBytes(), "Scribbled");
        }
    // a level saved through a link writes the link's file
    WriteFile("target.qulev", "old");
    // The link's target is a relative name, which is resolved from the link's own directory and so
    // means the file written above.
    ASSERT_EQ(::symlink("target.qulev", Path("link.qulev").c_str()), 0);
    Save("link.qulev");
    // A save that put a new file in place of the name would have turned the link into a plain file
    // and left target.qulev at its old text.
    EXPECT_TRUE(QFileInfo(QPath("link.qulev")).isSymLink());
    EXPECT_EQ(SplitTextLines(ReadFile("target.qulev")).size(), 17u);
}

TEST_F(Commands, CheckLevelSaysWhetherAndHowWellTheLevelCanBeSolved)
{
    Start(false);
    // Cells outside the drawn rows are walls, so a small drawing is closed on every side and the
    // rows below it need not be written.
    auto draw = [&](const std::vector<std::string>& rows) { level->Grid = BoardFromRows(rows, ceWall); };
    struct Case {
        std::vector<std::string> rows;
        const char* answer;
    };
    // In the first level the player goes left three times and down once to stand left of the box,
    // then pushes it right onto the aim: 5 moves, of which 1 is a push. The columns and rows in
    // the answers count from 0, so the box in "wb pw" is at column 1, row 1.
    const Case cases[] = {
        {{"wwwwww", "w   pw", "w ba w"}, "Solvable in 5 moves (1 push)."},
        // fewer pushes with more moves: both are named
        {{"wwwwwwwwww", "w  w     w", "w   w  w w", "ww g   w w", "w  w  w  w", "w  w w   w", "wwwg g a w",
          "w    bab w", "w     wpww"},
         "Solvable in 9 moves (4 pushes); in 2 pushes at best with 19 moves."},
        {{"wwwwww", "wpbaaw", "w a bw"}, "This level cannot be solved: 2 boxes for 3 aims."},
        {{"wwwww", "wb pw", "w  aw"}, "No solution exists. The box at column 1, row 1 can never reach an aim."},
        {{"wwwww", "w  bw", "w  aw"}, "This level cannot be solved: the level has no player."},
    };
    for (const Case& c : cases) {
        draw(c.rows);
        const BoardCells grid = level->Grid;
        dialogs.shown.clear();
        menu->menuCheck->trigger();
        // The progress entry comes first and the answer second, with nothing else shown.
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("progress"));
        // an answer that a solution goes with offers it
        const bool solvable = QString::fromLatin1(c.answer).startsWith(QStringLiteral("Solvable"));
        EXPECT_EQ(dialogs.shown[1].kind, solvable ? QStringLiteral("choice") : QStringLiteral("inform"));
        EXPECT_EQ(dialogs.shown[1].text, QString::fromLatin1(c.answer));
        EXPECT_EQ(level->Grid, grid); // the check changes nothing
    }
    // a limit reached
    draw({"wwwwwwwwww", "wwwwwwwwww", "wwwww  www", "wwwww  aaw", "w       ww", "w   b  aww", "w b      w",
          "w b wwb  w", "wa  p    w"});
    // with a solution found but not proved the fewest: offered all the same
    level->CheckLimits.maxStates = 100;
    dialogs.shown.clear();
    // The choices are 0 to show the solution and 1 to keep it as a play log; 2 does neither, so
    // this test only reads the text.
    dialogs.choiceAnswers.push_back([] { return 2; });
    menu->menuCheck->trigger();
    ASSERT_EQ(dialogs.Kind("choice").size(), 1u);
    EXPECT_TRUE(dialogs.Kind("choice")[0].text.startsWith(QStringLiteral("Solvable: a solution of ")));
    // Three positions are too few to find any solution, so there is nothing to offer and the
    // answer is a plain message.
    level->CheckLimits.maxStates = 3;
    dialogs.shown.clear();
    menu->menuCheck->trigger();
    ASSERT_EQ(dialogs.Kind("inform").size(), 1u);
    EXPECT_TRUE(dialogs.Kind("inform")[0].text.startsWith(QStringLiteral("Gave up after ")));
    // cancelled: no answer at all
    level->CheckLimits = {};
    dialogs.shown.clear();
    dialogs.cancelProgress = true;
    menu->menuCheck->trigger();
    EXPECT_TRUE(dialogs.Kind("inform").empty());
    EXPECT_EQ(dialogs.Kind("progress").size(), 1u);
}

TEST_F(Commands, CheckLevelShowsACancellableProgressBox)
{
    Start();
    // a level of the data set that takes some 170,000 positions: long
    // enough for the box to appear (it waits 300 ms)
    const std::vector<std::string> rows = {"wwwwwwwwww", "wwwwwwwwww", "wwwww  www", "wwwww  aaw", "w       ww",
                                           "w   b  aww", "w b      w", "w b wwb  w", "wa  p    w", "wwwwwwwwww"};
    level->Grid = BoardFromRows(rows);
    // Longer than the test allows itself below, so that it is the click on the button that ends
    // the check and not the limit.
    level->CheckLimits.maxTime = std::chrono::seconds(60);
    // Real boxes are needed here, as the scripted dialogs never put one on the screen. The service
    // is a local object, so the fixture's own must be set again before the test ends.
    QtDialogService real;
    SetDialogService(&real);
    bool sawBox = false;
    bool answered = false;
    // Both watchers are set up before the check starts: buttonCheckClick() does not return until
    // the boxes are closed, so nothing after it could click them.
    WhenDialogShows<QProgressDialog>([&](QProgressDialog* box) {
        sawBox = true;
        EXPECT_TRUE(box->labelText().startsWith(QStringLiteral("Checking the level")));
        if (auto* cancel = box->findChild<QPushButton*>())
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // Stopped after a solution was found, it offers that solution, its
    // fewest moves not proved (stopped before, it says nothing).
    QString answerText;
    // Depending on how far the search got, the box with the answer may never come. The watcher
    // then still waits and holds references to locals of this test, so it is deleted below. The
    // QPointer becomes null if the timer has already gone, and deleting null does nothing.
    const QPointer<QTimer> answer = WhenDialogShows<QMessageBox>([&](QMessageBox* box) {
        answered = true;
        answerText = box->text();
        box->done(0);
    });
    QElapsedTimer clock;
    clock.start();
    level->buttonCheckClick();
    SetDialogService(&dialogs);
    delete answer.data();
    EXPECT_TRUE(sawBox);
    // Both outcomes are right: no box if the click came before the first solution, and a box that
    // offers the solution if it came after.
    if (answered) {
        EXPECT_TRUE(answerText.startsWith(QStringLiteral("The check was cancelled after "))) << answerText.toStdString();
        EXPECT_TRUE(answerText.contains(QStringLiteral("a solution of "))) << answerText.toStdString();
    }
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(Commands, CheckLevelShowsTheSolutionOnTheCanvasAndKeepsItAsAPlayLog)
{
    Start(false);
    level->Grid = BoardFromRows({"wwwwww", "w   pw", "w ba w"}, ceWall);
    toolbar->SetTitleBytes("Round");
    level->RunAsChange([] {}); // the level drawn above as one step
    // The lines and the number of undo steps are taken after that step, so the comparison below
    // shows whether playing the solution changed the level or added a step of its own.
    const TextLines before = level->LevelLines();
    const std::size_t steps = level->History.UndoSteps().size();
    level->SolutionPause = 5;
    // what the canvas shows while the solution plays, seen now and then
    std::vector<BoardCells> seen;
    // The timer fires while the solution plays because the menu command keeps the event loop
    // running. It notes a board only when it differs from the last one noted.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (level->Showing && (seen.empty() || seen.back() != *level->Showing))
            seen.push_back(*level->Showing);
    });
    watch.start(1);
    dialogs.choiceAnswers.push_back([] { return 0; }); // Show the solution
    menu->menuCheck->trigger();
    watch.stop();
    ASSERT_FALSE(seen.empty());
    // A box on an aim has a code of its own, so no cell with a bare aim left means that every aim
    // is covered.
    EXPECT_EQ(std::count(seen.back().begin(), seen.back().end(), ceAim), 0); // played to the win
    EXPECT_FALSE(level->Showing);
    EXPECT_EQ(level->LevelLines(), before); // the level as it was
    EXPECT_EQ(level->History.UndoSteps().size(), steps);
    EXPECT_TRUE(level->isEnabled());

    // Escape stops it
    level->SolutionPause = 200;
    // Set before ShowSolution() is called, which returns only when the showing ends. Twenty moves
    // with pauses of 200 ms would take about 4 seconds, so ending within 2 shows that the key
    // stopped it.
    QTimer::singleShot(50, [&] { QTest::keyClick(level, Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    level->ShowSolution(std::vector<Direction>(20, dirLeft));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(level->Showing);

    // kept as a play log beside the level: a level without a file is saved
    // first when the designer agrees, and not at all otherwise
    dialogs.choiceAnswers.push_back([] { return 1; });
    dialogs.Answer(ConfirmAnswer::No);
    menu->menuCheck->trigger();
    EXPECT_TRUE(dialogs.Kind("confirm").back().text.contains(QStringLiteral("Save the level first?")));
    EXPECT_TRUE(level->LevelPath.empty());
    EXPECT_FALSE(std::filesystem::exists(Path("round.qulog")));
    dialogs.choiceAnswers.push_back([] { return 1; });
    dialogs.Answer(ConfirmAnswer::Yes);
    // The order of the two names matters: the first answers the dialog that saves the level, the
    // second the one that saves the log.
    dialogs.AnswerFile(QPath("round.qulev"));
    dialogs.AnswerFile(QPath("round.qulog"));
    menu->menuCheck->trigger();
    // The log starts with the level's file name without a directory, since both files lie side by
    // side. The five moves are those of the solution: three to the left, down, then the push to
    // the right.
    EXPECT_EQ(ReadTextLines(Path("round.qulog"), PlayLogLimit),
              (TextLines{"round.qulev", "left", "left", "left", "down", "right"}));
    EXPECT_FALSE(level->HasUnsavedEdits());

    // never over the level through a link, even when told to replace it
    const std::string levelBytes = ReadFileBytes(Path("round.qulev"), LevelFileLimit);
    // The link has the extension of a log but leads to the level, so writing the moves through it
    // would destroy the very level they solve.
    std::filesystem::create_symlink(Path("round.qulev"), Path("linked.qulog"));
    dialogs.choiceAnswers.push_back([] { return 1; });
    dialogs.AnswerFile(QPath("linked.qulog"));
    dialogs.Answer(ConfirmAnswer::Yes); // replace it
    // Counted beforehand, because the dialogs shown earlier in this test have not been cleared.
    const std::size_t errors = dialogs.Kind("error").size();
    menu->menuCheck->trigger();
    ASSERT_EQ(dialogs.Kind("error").size(), errors + 1);
    EXPECT_TRUE(dialogs.Kind("error").back().text.contains(QString::fromUtf8(IsALinkReason)));
    // The level's bytes are compared, and the link must still be a link: the refusal leaves both
    // ends as they were.
    EXPECT_EQ(ReadFileBytes(Path("round.qulev"), LevelFileLimit), levelBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("linked.qulog")));
}

TEST_F(Commands, GenerateAHardLevelThatTheCheckerProvesAsOneStep)
{
    Start(false);
    const TextLines before = level->LevelLines();
    // These answers are indices into the lists offered, so 2 means 5 boxes here and the hard grade
    // further down. They must be queued in the order the command asks: boxes, tiles, difficulty.
    dialogs.itemAnswers.push_back(2);                  // 5 boxes
    dialogs.choiceAnswers.push_back([] { return 1; }); // without one-way tiles
    dialogs.itemAnswers.push_back(2);                  // hard
    menu->menuGenerate->trigger();
    // A plain message here would mean that no level was made; its text is printed to say why.
    ASSERT_TRUE(dialogs.Kind("inform").empty()) << dialogs.Kind("inform")[0].text.toStdString();
    EXPECT_EQ(std::count_if(level->Grid.begin(), level->Grid.end(), HoldsBox), 5);
    EXPECT_EQ(std::count_if(level->Grid.begin(), level->Grid.end(), IsOneWayTile), 0);
    const std::string title = toolbar->TitleBytes();
    // rfind() with position 0 looks at the start of the title only, so this tests that the title
    // begins with these words.
    ASSERT_EQ(title.rfind("Generated: 5 boxes, hard, seed ", 0), 0u) << title;
    // the seed makes it again (as levelgen --boxes 5 --difficulty hard OUTDIR 1 SEED does)
    const auto seed = std::uint32_t(std::stoul(title.substr(title.rfind(' ') + 1)));
    // The same boxes, tiles, grade and seed must give the same cells, so a level can be made again
    // from its title alone.
    const std::optional<Puzzle> again = GeneratePuzzle(RequestedPuzzle(5, false, Grade::Hard, seed));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cells, level->Grid);
    EXPECT_TRUE(IsOfGrade(*again, Grade::Hard));
    const SolveResult result = SolveLevel(level->Grid);
    ASSERT_EQ(result.verdict, Verdict::Solved);
    // The solver works from the cells alone, and its solution must be as long as the number of
    // moves the generator measured for this level.
    EXPECT_EQ(int(result.moves.size()), again->measure.parts.moves);
    // one step: Undo gives back the level before
    menu->menuUndo->trigger();
    // A single Undo brings back the grid, the title and the colours together; had the command
    // recorded them as separate steps, some of the generated level would remain.
    EXPECT_EQ(level->LevelLines(), before);
}
