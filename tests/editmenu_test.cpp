// The editor's Edit menu: changes taken back and made again, and levels
// through the clipboard in the common plain-text notation.
#include "support/EditorFixture.h"

#include <QClipboard>

#include <set>

using namespace tamblox;

class EditMenu : public EditorFixture {
protected:
    using State = LevelEdit;
    State Now() const { return level->CurrentState(); }
    void Click(int column, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(level->pB, button, {}, QPoint(column * 40 + 20, row * 40 + 20));
    }
    void Undo() { menu->menuUndo->trigger(); }
    void Redo() { menu->menuRedo->trigger(); }
    void Clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
};

TEST_F(EditMenu, EveryKindOfChangeIsOneStepBackAndForth)
{
    Start();
    std::vector<State> states{Now()};
    auto changed = [&](const char* what) {
        ASSERT_NE(Now(), states.back()) << what;
        states.push_back(Now());
    };
    Click(1, 1); // a wall placed
    changed("placement");
    Click(1, 1, Qt::RightButton); // erased
    changed("erase");
    Click(2, 2);
    changed("placement");
    // a drag: the drop arrives while the press is being handled
    level->StartDrag = [this] { level->pBDragDrop(level->pB, level->pB, 7 * 40 + 5, 7 * 40 + 5); };
    Click(2, 2);
    changed("drag");
    dialogs.AnswerColour(QColor(0, 0, 255));
    QTest::mouseClick(toolbar->panelLColorA, Qt::LeftButton, {}, QPoint(10, 10));
    changed("colour");
    QTest::mouseClick(toolbar->checkBoxGColor, Qt::LeftButton, {}, QPoint(8, 8));
    changed("switch off");
    toolbar->editTitle->setText(QStringLiteral("Typed"));
    emit toolbar->editTitle->editingFinished();
    changed("title");
    for (QAction* command : {menu->menuFill, menu->menuRound, menu->menuClear}) {
        dialogs.Answer(ConfirmAnswer::Yes);
        command->trigger();
        if (command != menu->menuRound) // round after fill changes nothing
            changed(command->text().toStdString().c_str());
    }
    WriteFile("l.qulev", "Loaded\r\nclRed\r\nclNone\r\nclLime\r\n\r\nx0123456789x\r\n0wbapx\r\nxx\r\n");
    dialogs.AnswerFile(QPath("l.qulev"));
    menu->menuLoad->trigger();
    changed("load");
    WriteFile("i.txt", "Imported\n#@$.#\n\n\n");
    dialogs.AnswerFile(QPath("i.txt"));
    menu->menuImport->trigger();
    changed("import");
    Clipboard(QStringLiteral("Pasted\n####\n#@.#\n####\n"));
    menu->menuPaste->trigger();
    changed("paste");
    // back through every step to the start, and forth again
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        Undo();
        EXPECT_EQ(Now(), states[i - 1]) << i;
    }
    Undo(); // nothing before the start
    EXPECT_EQ(Now(), states[0]);
    for (std::size_t i = 1; i < states.size(); ++i) {
        Redo();
        EXPECT_EQ(Now(), states[i]) << i;
    }
    // a new change after a step back ends what could be made again
    Undo();
    Click(9, 9);
    EXPECT_TRUE(level->History.RedoSteps().empty());
    const State afterNewChange = Now();
    Redo();
    EXPECT_EQ(Now(), afterNewChange);
    EXPECT_TRUE(dialogs.Kind("error").empty());
}

TEST_F(EditMenu, AFailedLoadIsOneStepBack)
{
    Start();
    Click(4, 4);
    const State before = Now();
    WriteFile("bad.qulev", "Bad\r\nclRed\r\nnot a colour\r\n");
    dialogs.AnswerFile(QPath("bad.qulev"));
    menu->menuLoad->trigger();
    ASSERT_EQ(dialogs.Kind("error").size(), 1u);
    ASSERT_NE(Now(), before); // the grid is empty, the title and the first colour set
    Undo();
    EXPECT_EQ(Now(), before);
}

TEST_F(EditMenu, CopyPutsTheLevelOnTheClipboardInThePlainNotation)
{
    Start(false);
    toolbar->SetTitleBytes("Über");
    level->Grid = BoardFromRows({"wwwww", "wp ba", "w g w", "wwwww"});
    Clipboard(QStringLiteral("untouched"));
    menu->menuCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(),
              "\xC3\x9C" "ber\n#####\n#@ $.\n# * #\n#####\n");
    // one-way tiles by their letters; pasted back, the same cells and title
    level->Grid[CellIndex(2, 1)] = ceOneDirRight;
    level->Grid[CellIndex(3, 2)] = ceOneDirDown;
    const BoardCells copied = level->Grid;
    menu->menuCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(),
              "\xC3\x9C" "ber\n#####\n#@r$.\n# *d#\n#####\n");
    EXPECT_TRUE(dialogs.Kind("inform").empty());
    level->Grid.fill(ceFloor);
    toolbar->SetTitleBytes("other");
    menu->menuPaste->trigger();
    EXPECT_EQ(level->Grid, copied);
    EXPECT_EQ(toolbar->TitleBytes(), "\xC3\x9C" "ber");
}

TEST_F(EditMenu, PasteReadsTheNotationAsPlayersWriteIt)
{
    Start(false);
    struct Case {
        const char* name;
        const char* text;
        std::string title;
        std::vector<std::string> rows; // the first rows of the grid as level-file cells; the rest floor
        const char* message;           // an information box, or none
    };
    const Case cases[] = {
        {"semicolon title", "; Easy\n#####\n#@$.#\n#####\n", "Easy", {"wwwww", "wpbaw", "wwwww"}, ""},
        {"Title: title", "Title: Other\n####\n#@*#\n####\n", "Other", {"wwww", "wpgw", "wwww"}, ""},
        {"run lengths and bars", "RL\n5#|#@$.#|5#\n", "RL", {"wwwww", "wpbaw", "wwwww"}, ""},
        {"dash and underscore", "x\n#@-_$.#\n", "x", {"wp  baw"}, ""},
        {"player on an aim", "Plus\n#####\n#+$.#\n#####\n", "Plus", {"wwwww", "wpbaw", "wwwww"}, "aim is lost"},
        {"the first map of several", "A\n###\n#@#\n\nB\n####\n#@.#\n", "A", {"www", "wpw"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level->Grid.fill(ceWall);
        toolbar->checkBoxGColor->setChecked(false);
        dialogs.shown.clear();
        Clipboard(QString::fromUtf8(c.text));
        menu->menuPaste->trigger();
        std::vector<std::string> expected = c.rows;
        for (std::string& row : expected)
            row.resize(10, ' ');
        expected.resize(10, std::string(10, ' '));
        EXPECT_EQ(GridRows(), expected);
        EXPECT_EQ(toolbar->TitleBytes(), c.title);
        EXPECT_TRUE(toolbar->checkBoxGColor->isChecked()); // colours and switches to their defaults
        EXPECT_EQ(toolbar->panelGColor->Color(), 10066329u);
        if (*c.message) {
            ASSERT_EQ(dialogs.Kind("inform").size(), 1u);
            EXPECT_TRUE(dialogs.Kind("inform")[0].text.contains(QString::fromLatin1(c.message)));
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
        }
    }
    // refused, saying which, and nothing changes
    const std::pair<const char*, const char*> refused[] = {
        {"Big\n###########\n#@        #\n###########\n",
         "This level cannot be pasted: the level is 11 by 3 cells, larger than 10 by 10."},
        {"Tall\n" "###\n#@#\n#.#\n#.#\n#.#\n#.#\n#.#\n#.#\n#.#\n#$#\n###\n",
         "This level cannot be pasted: the level is 3 by 11 cells, larger than 10 by 10."},
        {"Nobody\n#####\n# $.#\n#####\n", "This level cannot be pasted: the level has no player."},
        {"Just some words.\nNo map here.", "The clipboard holds no level in the plain-text notation."},
    };
    for (auto [text, message] : refused) {
        const LevelEdit before = level->CurrentState();
        dialogs.shown.clear();
        Clipboard(QString::fromUtf8(text));
        menu->menuPaste->trigger();
        ASSERT_EQ(dialogs.Kind("inform").size(), 1u) << text;
        EXPECT_EQ(dialogs.Kind("inform")[0].text, QString::fromUtf8(message));
        EXPECT_EQ(level->CurrentState(), before);
    }
}

TEST_F(EditMenu, TheEditKeysWorkInTheWindowsButTheTitleFieldKeepsItsOwn)
{
    Start();
    // the level window active: Ctrl+Z takes back a placement
    level->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(level));
    Click(3, 3);
    ASSERT_EQ(Cell(3, 3), ceWall);
    QTest::keyClick(level, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 3), ceFloor);
    QTest::keyClick(level, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 3), ceWall);
    // Ctrl+C in the level window copies the level
    QTest::keyClick(level, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\n")));

    // in the title field the keys are the field's own
    toolbar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar));
    toolbar->editTitle->setFocus();
    QTest::keyClicks(toolbar->editTitle, QStringLiteral("Name"));
    toolbar->editTitle->selectAll();
    QTest::keyClick(toolbar->editTitle, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Name"));
    QTest::keyClick(toolbar->editTitle, Qt::Key_End);
    QTest::keyClick(toolbar->editTitle, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("NameName"));
    QTest::keyClick(toolbar->editTitle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("Name"));
    EXPECT_EQ(Cell(3, 3), ceWall); // the level's own step was not taken back
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditMenu, TheHistoryKeepsALongTitleOnceAndDropsItsOldestSteps)
{
    Start(false);
    const std::string title(2 << 20, 't');
    WriteFile("long.txt", title + "\n#@$.#\n\n\n");
    dialogs.AnswerFile(QPath("long.txt"));
    menu->menuImport->trigger();
    ASSERT_EQ(toolbar->TitleBytes().size(), title.size());
    for (int i = 0; i < 40; ++i)
        QTest::mouseClick(level->pB, Qt::RightButton, {}, QPoint(5 * 40 + 20, 5 * 40 + 20));
    ASSERT_EQ(level->History.UndoSteps().size(), 41u);
    // every step since the import shares the one title
    std::set<const std::string*> titles;
    for (const State& state : level->History.UndoSteps())
        titles.insert(state.title.get());
    EXPECT_EQ(titles.size(), 2u); // the title before the import, and the imported one
    Undo();
    EXPECT_EQ(toolbar->TitleBytes().size(), title.size());

    // a bounded number of steps: the oldest go
    toolbar->SetTitleBytes("short");
    for (std::size_t i = 0; i < EditHistory::MaxSteps + 50; ++i)
        level->RunAsChange([&] { level->Grid[0] = i % 2 ? ceWall : ceFloor; });
    EXPECT_EQ(level->History.UndoSteps().size(), EditHistory::MaxSteps);
}

TEST_F(EditMenu, PickALevelOutOfACollectionComesInAsPasteBringsItAndIsOneStepBack)
{
    Start(false);
    WriteFile("collection.txt", "; First\n#####\n#@$.#\n#####\n\n; Second\n######\n#@ $.#\n######\n\n; Third\n####\n#@$#\n####\n");
    const State before = Now();
    dialogs.AnswerFile(QPath("collection.txt"));
    dialogs.itemAnswers.push_back(1);
    menu->menuPick->trigger();
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(dialogs.choices[0], (QStringList{"1: First", "2: Second", "3: Third"}));
    EXPECT_EQ(toolbar->TitleBytes(), "Second");
    EXPECT_EQ(level->Grid, BoardFromRows({"wwwwww", "wp baw", "wwwwww"}));
    Undo();
    EXPECT_EQ(Now(), before);
    // cancelled: nothing changes; a file without levels says so
    dialogs.AnswerFile(QPath("collection.txt"));
    dialogs.itemAnswers.push_back(std::nullopt);
    menu->menuPick->trigger();
    EXPECT_EQ(Now(), before);
    WriteFile("empty.txt", "no levels here\n");
    dialogs.AnswerFile(QPath("empty.txt"));
    menu->menuPick->trigger();
    EXPECT_EQ(dialogs.Kind("inform").back().text, QStringLiteral("This file holds no level in the plain-text notation."));
    // the dialog comes back to the file last picked, with its filter named once
    dialogs.AnswerFile(std::nullopt);
    menu->menuPick->trigger();
    const FileDialogRequest asked = dialogs.Kind("open").back().request;
    EXPECT_EQ(asked.fileName, QPath("empty.txt"));
    EXPECT_EQ(asked.filter, QStringLiteral("Collections of levels|*.txt|All files|*"));
    // a level too wide is refused as one that cannot be picked
    WriteFile("wide.txt", "; Wide\n############\n#@        $.#\n############\n");
    dialogs.AnswerFile(QPath("wide.txt"));
    dialogs.itemAnswers.push_back(0);
    menu->menuPick->trigger();
    EXPECT_TRUE(dialogs.Kind("inform").back().text.startsWith(QStringLiteral("This level cannot be picked: "))) 
        << dialogs.Kind("inform").back().text.toStdString();
    // millions of tiny maps: only the first of them are listed, quickly
    std::string walls;
    walls.reserve(3 * 300'000);
    for (int i = 0; i < 300'000; ++i)
        walls += "#\n\n";
    WriteFile("walls.txt", walls);
    dialogs.AnswerFile(QPath("walls.txt"));
    dialogs.itemAnswers.push_back(std::nullopt);
    menu->menuPick->trigger();
    ASSERT_FALSE(dialogs.choices.empty());
    EXPECT_EQ(std::size_t(dialogs.choices.back().size()), TformLevel::PickListLimit);
}
