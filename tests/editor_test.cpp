// The editor's windows, menu, canvas and palette.
#include "support/EditorFixture.h"

#include "editor/WindowRules.h"
#include "platform/BoardPainting.h"
#include "platform/Windows.h"
#include "levelfile/TextLines.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QtTest/qtestspontaneevent.h>
#include <QScreen>

using namespace tamblox;

// ---- rules without windows ---------------------------------------------------------

TEST(AccessLetters, FirstFreeLetterOrDigitOfEachCaptionInMenuOrder)
{
    struct Case {
        const char* name;
        QStringList captions;
        QStringList shown;
    };
    const Case cases[] = {
        {"menu bar", {"File", "Options", "Help"}, {"&File", "&Options", "&Help"}},
        {"file menu",
         {"Load", "Save", "-", "Clear", "-", "Test", "-", "Exit"},
         {"&Load", "&Save", "-", "&Clear", "-", "&Test", "-", "&Exit"}},
        {"options menu",
         {"Fill whole level with Walls", "Round level with Walls", "-", "Import a Tamblox standard level"},
         {"&Fill whole level with Walls", "&Round level with Walls", "-", "&Import a Tamblox standard level"}},
        {"first letter taken, case ignored", {"Save", "send", "SAVE"}, {"&Save", "s&end", "S&AVE"}},
        {"no free letter", {"ab", "ba", "Ab", "x"}, {"&ab", "&ba", "Ab", "&x"}},
        {"digits and blanks count only as what they are", {"1 two", "2 one", " 1x"}, {"&1 two", "&2 one", " 1&x"}},
        {"separators take nothing", {"-", "a", "-", "-a"}, {"-", "&a", "-", "-a"}},
        {"an ampersand of the caption shows as it is", {"R&D", "Drop"}, {"&R&&D", "&Drop"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithAccessLetters(c.captions), c.shown) << c.name;
}

TEST(Arrangement, ToolbarRightOfTheLevelWindowAndMenuAboveIt)
{
    struct Case {
        QRect level, menu, toolbar;
        QPoint menuAt, toolbarAt;
    };
    const Case cases[] = {
        // frames of 3 pixels and a caption bar of 16
        {{437, 300, 406, 422}, {232, 152, 537, 42}, {641, 210, 131, 422}, {437, 258}, {843, 300}},
        // no frames at all
        {{0, 100, 400, 400}, {0, 0, 531, 21}, {0, 0, 125, 400}, {0, 79}, {400, 100}},
        // the menu window may end up above the screen
        {{10, 5, 400, 400}, {0, 0, 531, 40}, {900, 900, 125, 400}, {10, -35}, {410, 5}},
    };
    for (const Case& c : cases) {
        const Arrangement a = ArrangeAroundLevel(c.level, c.menu); // the toolbar's own place plays no part
        EXPECT_EQ(a.menuTopLeft, c.menuAt);
        EXPECT_EQ(a.toolbarTopLeft, c.toolbarAt);
    }
}

TEST(Arrangement, CentringRaisesNegativeOffsetsToZero)
{
    EXPECT_EQ(CentredPosition({0, 0, 1280, 1024}, {406, 422}), QPoint(437, 301));
    EXPECT_EQ(CentredPosition({0, 0, 300, 200}, {406, 422}), QPoint(0, 0));
    EXPECT_EQ(CentredPosition({1280, 0, 1024, 768}, {400, 400}), QPoint(1280 + 312, 184));
}

// ---- windows and menu --------------------------------------------------------------

using EditorWindows = EditorFixture;

TEST_F(EditorWindows, ThreeToolWindowsWithTheirCaptionsAndSizes)
{
    Start();
    EXPECT_EQ(formMenu, menu.get());
    EXPECT_EQ(formLevel, level);
    EXPECT_EQ(formToolbar, toolbar);
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Quorvane - Tamblox - Editor"));
    EXPECT_EQ(level->windowTitle(), QStringLiteral("Level"));
    EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Toolbar"));
    EXPECT_EQ(menu->centralWidget()->size(), QSize(531, 1));
    EXPECT_EQ(level->size(), QSize(400, 400));
    EXPECT_EQ(level->pB->geometry(), QRect(0, 0, 400, 400));
    EXPECT_EQ(toolbar->size(), QSize(125, 400));
    for (QWidget* w : {static_cast<QWidget*>(menu.get()), static_cast<QWidget*>(level), static_cast<QWidget*>(toolbar)}) {
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << w->windowTitle().toStdString();
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
    EXPECT_TRUE(menu->windowFlags() & Qt::WindowCloseButtonHint);
    for (QWidget* w : {static_cast<QWidget*>(level), static_cast<QWidget*>(toolbar)}) {
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(EditorWindows, ArrangedAsOneBlockAroundTheCentredLevelWindow)
{
    Start();
    // the first arrangement runs once all three windows are shown
    QTRY_COMPARE(toolbar->frameGeometry().left(), level->frameGeometry().right() + 1);
    const QRect screen = level->screen()->geometry();
    const QRect l = level->frameGeometry();
    EXPECT_EQ(l.topLeft(), CentredPosition(screen, l.size()));
    EXPECT_EQ(toolbar->frameGeometry().top(), l.top());
    EXPECT_EQ(menu->frameGeometry().left(), l.left());
    EXPECT_EQ(menu->frameGeometry().bottom() + 1, l.top());

    // moving the level window away moves nothing else
    const QPoint menuAt = menu->pos(), toolbarAt = toolbar->pos();
    level->move(l.topLeft() + QPoint(-100, 50));
    Settle();
    EXPECT_EQ(menu->pos(), menuAt);
    EXPECT_EQ(toolbar->pos(), toolbarAt);
    // a size change of the menu window arranges again
    menu->FormResize();
    EXPECT_EQ(toolbar->frameGeometry().left(), level->frameGeometry().right() + 1);
    // ... but never once the window has begun to close
    level->move(l.topLeft());
    menu->FormClose();
    const QPoint before = toolbar->pos();
    menu->FormResize();
    EXPECT_EQ(toolbar->pos(), before);
}

TEST_F(EditorWindows, MenuItemsWithComputedAccessLettersAndNoShortcuts)
{
    Start(false);
    auto texts = [](QMenu* m) {
        QStringList t;
        for (QAction* a : m->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    QStringList bar;
    for (QAction* a : menu->mainMenu->actions())
        bar << a->text();
    // the Edit menu between them keeps the other menus' letters
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Options", "&Help"}));
    EXPECT_EQ(texts(menu->menuFile), (QStringList{"&Load", "&Save", "-", "&Clear", "-", "&Test", "-", "&Exit"}));
    EXPECT_EQ(texts(menu->menuOptions), (QStringList{"&Fill whole level with Walls", "&Round level with Walls", "-",
                                                     "&Import a Tamblox standard level", "-", "&Check level",
                                                     "&Generate a level"}));
    EXPECT_EQ(texts(menu->menuHelp), QStringList{"&About"});
    for (QMenu* m : {menu->menuFile, menu->menuOptions, menu->menuHelp})
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_EQ(texts(menu->menuEdit), (QStringList{"&Undo", "&Redo", "-", "&Copy level as text", "&Paste level from text",
                                                  "P&ick a level from a collection"}));
    EXPECT_EQ(menu->menuUndo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(menu->menuRedo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

TEST_F(EditorWindows, MenuItemsCallTheLevelWindowsCommands)
{
    Start(false);
    level->Grid[CellIndex(4, 4)] = ceBox;
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuFill->trigger();
    EXPECT_EQ(Cell(4, 4), ceWall);
    EXPECT_EQ(Cell(0, 0), ceWall);

    level->Grid[CellIndex(4, 4)] = ceBox;
    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuRound->trigger();
    EXPECT_EQ(Cell(4, 4), ceBox);

    dialogs.Answer(ConfirmAnswer::Yes);
    menu->menuClear->trigger();
    EXPECT_EQ(Cell(0, 0), ceFloor);
    EXPECT_EQ(toolbar->editTitle->text(), QStringLiteral("Title"));

    dialogs.AnswerFile(std::nullopt);
    menu->menuLoad->trigger();
    dialogs.AnswerFile(std::nullopt);
    menu->menuSave->trigger();
    dialogs.AnswerFile(std::nullopt);
    menu->menuImport->trigger();
    EXPECT_EQ(dialogs.Kind("open").size(), 2u);
    EXPECT_EQ(dialogs.Kind("save").size(), 1u);
    EXPECT_EQ(dialogs.Kind("open")[0].request.filterIndex, 1);
    EXPECT_EQ(dialogs.Kind("open")[1].request.filterIndex, 2);
}

TEST_F(EditorWindows, AboutBoxAndExitWithoutAQuestion)
{
    Start();
    menu->menuAbout->trigger();
    ASSERT_EQ(dialogs.Kind("inform").size(), 1u);
    const QStringList lines = dialogs.Kind("inform")[0].text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Quorvane - Tamblox"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_FALSE(lines[2].isEmpty());

    // a level as it was loaded, saved or cleared: no question
    menu->menuExit->trigger();
    EXPECT_TRUE(menu->Closing);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(EditorWindows, ExitWithUnsavedEditsAsksWhetherToSaveThemFirst)
{
    Start();
    // an edit taken back is no edit
    level->Grid[0] = ceWall;
    level->Grid[0] = ceFloor;
    EXPECT_FALSE(level->HasUnsavedEdits());
    level->Grid[0] = ceWall;
    EXPECT_TRUE(level->HasUnsavedEdits());
    // Cancel, and Yes with the save dialog cancelled: the editor stays open
    dialogs.Answer(ConfirmAnswer::Cancel);
    menu->menuExit->trigger();
    EXPECT_FALSE(menu->Closing);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(dialogs.Kind("confirm").back().text,
              QStringLiteral("The level has changes that are not saved. Save them?"));
    EXPECT_EQ(dialogs.Kind("confirm").back().buttons, ConfirmButtons::YesNoCancel);
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(std::nullopt);
    menu->close(); // the window's close button
    EXPECT_FALSE(menu->Closing);
    // Yes and a name: saved, then ended
    dialogs.Answer(ConfirmAnswer::Yes);
    dialogs.AnswerFile(QString::fromStdString(level->AppDir + "kept.qulev"));
    menu->menuExit->trigger();
    EXPECT_TRUE(menu->Closing);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(ReadTextLines(level->AppDir + "kept.qulev", LevelFileLimit), level->LevelLines());
}

TEST_F(EditorWindows, ClosingTheMenuWindowWhileABoxIsOpenEndsCleanly)
{
    Start();
    level->Grid[0] = ceBox;
    dialogs.confirmAnswers.push_back([this] {
        menu->close(); // the window's close button, with the question still open
        return ConfirmAnswer::Closed;
    });
    dialogs.Answer(ConfirmAnswer::No); // the edit is not to be saved
    menu->menuClear->trigger();
    EXPECT_TRUE(menu->Closing);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Cell(0, 0), ceBox); // closing the box answered nothing
    // the arrangement no longer runs
    const QPoint toolbarAt = toolbar->pos();
    level->move(level->pos() + QPoint(30, 30));
    menu->resize(menu->width(), menu->height());
    menu->FormResize();
    EXPECT_EQ(toolbar->pos(), toolbarAt);
}

TEST_F(EditorWindows, LevelAndToolbarRefuseToBeClosedByTheUser)
{
    Start();
    // a close request through the window system (a window manager's close
    // button) is refused
    for (QWidget* w : {static_cast<QWidget*>(level), static_cast<QWidget*>(toolbar)}) {
        QCloseEvent byWindowSystem;
        QSpontaneKeyEvent::setSpontaneous(&byWindowSystem);
        QCoreApplication::instance()->notify(w, &byWindowSystem); // as the window system sends it
        EXPECT_FALSE(byWindowSystem.isAccepted()) << w->windowTitle().toStdString();
    }
    EXPECT_FALSE(menu->Closing);
}

TEST_F(EditorWindows, OneSmallFontForEveryWindowAndMenuAndEveryCaptionFitsItsBox)
{
    Start();
    const QFont font = WindowFont();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    for (QWidget* w : {static_cast<QWidget*>(menu.get()), static_cast<QWidget*>(level), static_cast<QWidget*>(toolbar)})
        EXPECT_EQ(w->font(), font) << w->windowTitle().toStdString();
    for (QMenu* m : {menu->menuFile, menu->menuEdit, menu->menuOptions, menu->menuHelp})
        EXPECT_EQ(m->font(), font) << m->title().toStdString();
    // every caption of the palette fits its control, and the control's
    // caption the window
    int captions = 0;
    for (QWidget* control : toolbar->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        if (text.isEmpty())
            continue;
        ++captions;
        const int needed = control->sizeHint().width();
        const int left = control->mapTo(toolbar, QPoint(0, 0)).x();
        EXPECT_LE(needed, control->width()) << text.toStdString();
        EXPECT_LE(left + needed, toolbar->width()) << text.toStdString();
        EXPECT_LE(control->sizeHint().height(), control->height() + 4) << text.toStdString();
    }
    EXPECT_EQ(captions, 6); // Title:, Objects:, Colors: and three times Aktivieren
    EXPECT_LE(menu->mainMenu->sizeHint().width(), 531);
}

// ---- the canvas ---------------------------------------------------------------------

namespace {

const QRgb Grey = qRgb(153, 153, 153);
const QRgb White = qRgb(255, 255, 255);
const QRgb Silver = qRgb(192, 192, 192);

bool IsNoColour(QRgb pixel) { return pixel == NoColourLight || pixel == NoColourDark; }

} // namespace

using Canvas = EditorFixture;

TEST_F(Canvas, FreshEditorShowsGreyWithWhiteAndSilverLinesAndNoPictures)
{
    Start(false);
    level->PointerPosition = [this] { return level->pB->mapToGlobal(QPoint(-1000, -1000)); };
    level->ComposeFrame();
    const QImage& f = level->BackBuffer;
    ASSERT_EQ(f.size(), QSize(400, 400));
    for (int i = 1; i <= 9; ++i) {
        const int b = i * 40;
        for (int along : {15, 215}) { // between the lines
            EXPECT_EQ(f.pixel(b, along), White) << "vertical A " << b;
            EXPECT_EQ(f.pixel(along, b), White) << "horizontal A " << b;
            for (int d : {-2, 2}) {
                EXPECT_EQ(f.pixel(b + d, along), Silver) << "vertical B " << b + d;
                EXPECT_EQ(f.pixel(along, b + d), Silver) << "horizontal B " << b + d;
            }
            for (int d : {-3, -1, 1, 3})
                EXPECT_EQ(f.pixel(b + d, along), Grey) << b + d;
        }
        EXPECT_EQ(f.pixel(b, b + 2), White); // A drawn over B where they cross
    }
    // the right and the bottom edge carry only the B line at 398; left and top none
    for (int along : {15, 100, 399}) {
        EXPECT_EQ(f.pixel(398, along), Silver);
        EXPECT_EQ(f.pixel(along == 399 ? 15 : along, 398), Silver);
        EXPECT_EQ(f.pixel(399, 15), Grey);
        EXPECT_EQ(f.pixel(0, 15), Grey);
        EXPECT_EQ(f.pixel(15, 0), Grey);
        EXPECT_EQ(f.pixel(2, 15), Grey);
    }
    // no pictures anywhere: every cell's centre is background
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(f.pixel(c * 40 + 20, r * 40 + 20), Grey);
}

TEST_F(Canvas, HoverFrameFollowsThePointerWhereverItIs)
{
    Start(false);
    QPoint pointer;
    level->PointerPosition = [&] { return level->pB->mapToGlobal(pointer); };
    auto framed = [&](int column, int row) {
        const QImage& f = level->BackBuffer;
        const int x = column * 40 + 5, y = row * 40 + 5;
        // corners and edge midpoints of the 30 by 30 outline, and just inside it
        return f.pixel(x, y) == White && f.pixel(x + 29, y) == White && f.pixel(x, y + 29) == White
               && f.pixel(x + 29, y + 29) == White && f.pixel(x + 15, y) == White && f.pixel(x + 1, y + 1) == Grey
               && f.pixel(x + 30, y + 15) == Grey;
    };
    auto anyFrame = [&] {
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
                if (framed(c, r))
                    return true;
        return false;
    };
    struct Case {
        QPoint pointer;
        int column, row; // -1: no frame is seen
    };
    const Case cases[] = {
        {{0, 0}, 0, 0},     {{399, 399}, 9, 9}, {{125, 85}, 3, 2},
        {{-10, 50}, 0, 1},  // 10 pixels left of the canvas still frames column 0
        {{-50, 50}, -1, -1}, // 50 pixels left: column -1, outside the bitmap
        {{200, 450}, -1, -1}, {{439, 10}, -1, -1},
    };
    for (const Case& c : cases) {
        pointer = c.pointer;
        level->ComposeFrame();
        if (c.column >= 0)
            EXPECT_TRUE(framed(c.column, c.row)) << c.pointer.x() << "," << c.pointer.y();
        else
            EXPECT_FALSE(anyFrame()) << c.pointer.x() << "," << c.pointer.y();
    }
    // the frame is drawn over a picture
    level->Grid[CellIndex(3, 2)] = ceWall;
    pointer = {125, 85};
    level->ComposeFrame();
    EXPECT_EQ(level->BackBuffer.pixel(3 * 40 + 5, 2 * 40 + 5), White);
}

TEST_F(Canvas, PicturesSeeThroughColumnsOuterRowsInnerAndClNoneStandsIn)
{
    // a 50 by 50 wall picture in red with a magenta key corner: it covers the
    // lines and is covered by the pictures of later cells
    const QRgb key = qRgb(255, 0, 255);
    QImage big(50, 50, QImage::Format_RGB32);
    big.fill(qRgb(200, 0, 0));
    big.setPixel(0, 49, key);
    big.setPixel(10, 10, key);
    ASSERT_TRUE(big.save(QPath("wall.bmp"), "BMP"));
    QImage small(30, 30, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 200));
    small.setPixel(0, 29, key);
    ASSERT_TRUE(small.save(QPath("box.bmp"), "BMP"));
    Start(false);
    level->PointerPosition = [this] { return level->pB->mapToGlobal(QPoint(-1000, -1000)); };
    level->Grid[CellIndex(0, 0)] = ceWall;
    level->Grid[CellIndex(1, 0)] = ceBox; // a later column
    level->Grid[CellIndex(0, 1)] = ceBox; // a later row of the same column
    level->ComposeFrame();
    const QImage& f = level->BackBuffer;
    EXPECT_EQ(f.pixel(40, 20), qRgb(200, 0, 0)); // the wall's 5..54 covers the lines at 38, 40, 42
    EXPECT_EQ(f.pixel(42, 20), qRgb(200, 0, 0));
    EXPECT_EQ(f.pixel(50, 20), qRgb(0, 0, 200)); // the box of column 1 is drawn over the wall
    EXPECT_EQ(f.pixel(20, 50), qRgb(0, 0, 200)); // and so is the box of row 1
    EXPECT_EQ(f.pixel(15, 15), Grey);            // the key colour is left out
    EXPECT_EQ(f.pixel(5, 5), qRgb(200, 0, 0));

    // switched-off colours are drawn with the stand-in, not left out
    toolbar->checkBoxGColor->setChecked(false);
    toolbar->checkBoxLColorA->setChecked(false);
    toolbar->checkBoxLColorB->setChecked(false);
    level->ComposeFrame();
    EXPECT_TRUE(IsNoColour(f.pixel(300, 300)));
    EXPECT_TRUE(IsNoColour(f.pixel(360, 300)));
    EXPECT_TRUE(IsNoColour(f.pixel(358, 300)));
    // the stand-in is visibly two-toned
    bool light = false, dark = false;
    for (int x = 300; x < 320; ++x) {
        light = light || f.pixel(x, 300) == NoColourLight;
        dark = dark || f.pixel(x, 300) == NoColourDark;
    }
    EXPECT_TRUE(light && dark);
}

TEST_F(Canvas, PressPlacesTheFirstCheckedObjectInPaletteOrder)
{
    Start(false);
    // wall at start
    Press(0, 0);
    EXPECT_EQ(Cell(0, 0), ceWall);
    const std::pair<QRadioButton*, CellCode> order[] = {
        {toolbar->radioButtonA, ceAim},           {toolbar->radioButtonB, ceBox},
        {toolbar->radioButtonG, ceGoal},          {toolbar->radioButtonP, cePlayer},
        {toolbar->radioButtonW, ceWall},          {toolbar->radioButtonODR, ceOneDirRight},
        {toolbar->radioButtonODL, ceOneDirLeft},  {toolbar->radioButtonODU, ceOneDirUp},
        {toolbar->radioButtonODD, ceOneDirDown},
    };
    int x = 40;
    for (auto [radio, code] : order) {
        radio->setChecked(true);
        Press(x + 39, 399, Qt::RightButton); // a right press on an empty cell places too
        EXPECT_EQ(Cell(x / 40, 9), code);
        x += 40;
        if (x >= 400)
            x = 0;
    }
    // several players are fine
    toolbar->radioButtonP->setChecked(true);
    Press(45, 45);
    Press(85, 45, Qt::MiddleButton);
    EXPECT_EQ(Cell(1, 1), cePlayer);
    EXPECT_EQ(Cell(2, 1), cePlayer);
    // with no radio button checked at all the cell stays empty
    toolbar->radioButtonP->setAutoExclusive(false);
    toolbar->radioButtonP->setChecked(false);
    Press(125, 125);
    EXPECT_EQ(Cell(3, 3), ceFloor);
}

TEST_F(Canvas, ButtonsOnOccupiedCells)
{
    Start();
    int drags = 0;
    level->StartDrag = [&] { ++drags; };
    level->Grid[CellIndex(2, 3)] = ceBox;
    Settle();

    // middle: remembers the press, nothing else, not even a repaint
    int before = paints;
    Press(85, 125, Qt::MiddleButton);
    Settle();
    EXPECT_EQ(Cell(2, 3), ceBox);
    EXPECT_EQ(level->DragFrom, QPoint(85, 125));
    EXPECT_EQ(paints, before);
    EXPECT_EQ(drags, 0);

    // left: a drag starts at once
    Press(99, 121);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(level->DragFrom, QPoint(99, 121));
    EXPECT_EQ(Cell(2, 3), ceBox);

    // right: erased, and a second right press places the selected object again
    before = paints;
    Press(85, 125, Qt::RightButton);
    EXPECT_EQ(Cell(2, 3), ceFloor);
    Settle();
    EXPECT_GT(paints, before);
    Press(85, 125, Qt::RightButton);
    EXPECT_EQ(Cell(2, 3), ceWall);

    // positions outside the canvas never reach the grid
    const BoardCells grid = level->Grid;
    for (QPoint p : {QPoint(-1, 5), QPoint(400, 5), QPoint(5, 400), QPoint(-40, -40), QPoint(1000, 1000)})
        Press(p.x(), p.y());
    EXPECT_EQ(level->Grid, grid);
    EXPECT_EQ(drags, 1);
}

TEST_F(Canvas, DropMovesTheObjectAndOverwritesTheTarget)
{
    Start(false);
    level->StartDrag = [] {};
    auto drag = [&](QPoint from, QPoint to) {
        Press(from.x(), from.y());
        EXPECT_TRUE(level->pBDragOver(level->pB, level->pB, to.x(), to.y()));
        level->pBDragDrop(level->pB, level->pB, to.x(), to.y());
    };
    level->Grid[CellIndex(1, 1)] = ceBox;
    level->Grid[CellIndex(5, 5)] = ceAim;
    level->Grid[CellIndex(7, 7)] = ceWall;
    // a box onto an aim: a box, not a box on an aim
    drag({45, 45}, {205, 215});
    EXPECT_EQ(Cell(5, 5), ceBox);
    EXPECT_EQ(Cell(1, 1), ceFloor);
    // onto a wall: the wall is replaced
    drag({210, 210}, {290, 290});
    EXPECT_EQ(Cell(7, 7), ceBox);
    EXPECT_EQ(Cell(5, 5), ceFloor);
    // released on its own cell: nothing changes
    drag({285, 285}, {319, 319});
    EXPECT_EQ(Cell(7, 7), ceBox);
    // a drop outside 0..399 changes nothing
    Press(285, 285);
    level->pBDragDrop(level->pB, level->pB, 400, 10);
    EXPECT_EQ(Cell(7, 7), ceBox);
    EXPECT_EQ(Cell(0, 0), ceFloor);
    // only drags that began on the canvas are accepted
    EXPECT_FALSE(level->pBDragOver(level->pB, toolbar->imageB, 10, 10));
    EXPECT_FALSE(level->pBDragOver(level->pB, nullptr, 10, 10));
}

TEST_F(Canvas, EveryPressOfADoubleClickIsAPress)
{
    Start();
    int drags = 0;
    level->StartDrag = [&] { ++drags; };
    // What a widget gets of a double click: press, release, then the
    // second press as a double click, and its release.
    auto doubleClick = [&](Qt::MouseButton button, QPoint at) {
        QTest::mousePress(level->pB, button, {}, at);
        QTest::mouseRelease(level->pB, button, {}, at);
        QTest::mouseDClick(level->pB, button, {}, at);
        QTest::mouseRelease(level->pB, button, {}, at);
    };
    // a right double click on an empty cell: the first press places the
    // wall, the second erases it
    doubleClick(Qt::RightButton, QPoint(85, 125));
    EXPECT_EQ(Cell(2, 3), ceFloor);
    // a left double click: placed, then grabbed for a drag
    doubleClick(Qt::LeftButton, QPoint(45, 45));
    EXPECT_EQ(Cell(1, 1), ceWall);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(level->DragFrom, QPoint(45, 45));
}

// ---- the palette ---------------------------------------------------------------------

using Palette = EditorFixture;

TEST_F(Palette, ControlsSitWhereTheLayoutPutsThem)
{
    Start(false);
    const std::pair<QWidget*, QRect> layout[] = {
        {toolbar->panelMenu, {0, 0, 125, 400}},      {toolbar->editTitle, {10, 24, 103, 21}},
        {toolbar->imageA, {10, 88, 30, 30}},         {toolbar->radioButtonA, {42, 96, 17, 17}},
        {toolbar->imageB, {10, 120, 30, 30}},        {toolbar->radioButtonB, {42, 128, 17, 17}},
        {toolbar->imageG, {10, 152, 30, 30}},        {toolbar->radioButtonG, {42, 160, 17, 17}},
        {toolbar->imageP, {10, 184, 30, 30}},        {toolbar->radioButtonP, {42, 192, 17, 17}},
        {toolbar->imageW, {10, 216, 30, 30}},        {toolbar->radioButtonW, {42, 224, 17, 17}},
        {toolbar->imageODR, {66, 104, 30, 30}},      {toolbar->radioButtonODR, {98, 112, 17, 17}},
        {toolbar->imageODL, {66, 136, 30, 30}},      {toolbar->radioButtonODL, {98, 144, 17, 17}},
        {toolbar->imageODU, {66, 168, 30, 30}},      {toolbar->radioButtonODU, {98, 176, 17, 17}},
        {toolbar->imageODD, {66, 200, 30, 30}},      {toolbar->radioButtonODD, {98, 208, 17, 17}},
        {toolbar->panelGColor, {10, 288, 30, 30}},   {toolbar->checkBoxGColor, {48, 295, 97, 17}},
        {toolbar->panelLColorA, {10, 320, 30, 30}},  {toolbar->checkBoxLColorA, {48, 327, 97, 17}},
        {toolbar->panelLColorB, {10, 352, 30, 30}},  {toolbar->checkBoxLColorB, {48, 359, 97, 17}},
    };
    for (auto [widget, rect] : layout)
        EXPECT_EQ(widget->geometry(), rect) << widget->accessibleName().toStdString();
    EXPECT_EQ(toolbar->labelObjects->pos(), QPoint(10, 72));
    EXPECT_EQ(toolbar->labelObjects->text(), QStringLiteral("Objects:"));
    EXPECT_EQ(toolbar->Label1->pos(), QPoint(10, 272));
    EXPECT_EQ(toolbar->Label1->text(), QStringLiteral("Colors:"));
    EXPECT_EQ(toolbar->labelTitle->text(), QStringLiteral("Title:"));
    EXPECT_TRUE(toolbar->editTitle->text().isEmpty());
    for (QCheckBox* box : {toolbar->checkBoxGColor, toolbar->checkBoxLColorA, toolbar->checkBoxLColorB}) {
        EXPECT_EQ(box->text(), QStringLiteral("Aktivieren"));
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_EQ(toolbar->panelGColor->Color(), 10066329u);
    EXPECT_EQ(toolbar->panelLColorA->Color(), StringToColor("clWhite"));
    EXPECT_EQ(toolbar->panelLColorB->Color(), StringToColor("clSilver"));
    // the title takes any length
    const QString longTitle(100000, QLatin1Char('x'));
    toolbar->editTitle->setText(longTitle);
    EXPECT_EQ(toolbar->editTitle->text(), longTitle);
}

TEST_F(Palette, EveryControlHasANameAScreenReaderSays)
{
    Start(false);
    const char* names[] = {"Aim", "Box", "Box on aim", "Player", "Wall", "One-way right", "One-way left",
                           "One-way up", "One-way down"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Images()[i]->accessibleName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(RadioButtons()[i]->accessibleName(), QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(toolbar->panelGColor->accessibleName(), QStringLiteral("Background colour"));
    EXPECT_EQ(toolbar->panelLColorA->accessibleName(), QStringLiteral("Line colour A"));
    EXPECT_EQ(toolbar->panelLColorB->accessibleName(), QStringLiteral("Line colour B"));
    EXPECT_TRUE(toolbar->checkBoxLColorA->accessibleName().startsWith(QStringLiteral("Line colour A")));
    EXPECT_EQ(toolbar->editTitle->accessibleName(), QStringLiteral("Title"));
    EXPECT_EQ(level->pB->accessibleName(), QStringLiteral("Canvas"));
}

TEST_F(Palette, PictureClicksCheckTheirRadioButtonAndOnlyIt)
{
    Start();
    auto checked = [&] {
        int count = 0;
        for (QRadioButton* r : RadioButtons())
            count += r->isChecked();
        return count;
    };
    EXPECT_TRUE(toolbar->radioButtonW->isChecked());
    for (std::size_t i = 0; i < 9; ++i) {
        QTest::mouseClick(Images()[i], Qt::LeftButton, {}, QPoint(15, 15));
        EXPECT_TRUE(RadioButtons()[i]->isChecked()) << i;
        EXPECT_EQ(checked(), 1);
    }
    // the one-way tile pointing up, then a press on an empty cell
    QTest::mouseClick(toolbar->imageODU, Qt::LeftButton, {}, QPoint(5, 5));
    Press(200, 200);
    EXPECT_EQ(Cell(5, 5), ceOneDirUp);
    // a click on a radio button itself does the same
    QTest::mouseClick(toolbar->radioButtonB, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(toolbar->radioButtonB->isChecked());
    EXPECT_EQ(checked(), 1);
}

TEST_F(Palette, SwitchingAColourOffSetsClNoneWithoutARepaint)
{
    Start();
    Settle();
    int before = paints;
    QTest::mouseClick(toolbar->checkBoxGColor, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(toolbar->checkBoxGColor->isChecked());
    EXPECT_EQ(toolbar->panelGColor->Color(), clNone);
    Settle();
    EXPECT_EQ(paints, before);
    // switched on again: nothing happens, the swatch keeps clNone
    QTest::mouseClick(toolbar->checkBoxGColor, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(toolbar->checkBoxGColor->isChecked());
    EXPECT_EQ(toolbar->panelGColor->Color(), clNone);
    EXPECT_EQ(level->LevelLines()[1], "clNone");
    // the swatch shows the stand-in
    const QImage swatch = toolbar->panelGColor->grab().toImage();
    EXPECT_TRUE(IsNoColour(swatch.pixel(25, 25)));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Palette, ColourChooserStartsAtTheSwatchColourAndLeavesTheBoxAlone)
{
    Start();
    // cancelled: nothing changes
    dialogs.AnswerColour(std::nullopt);
    QTest::mouseClick(toolbar->panelLColorA, Qt::LeftButton, {}, QPoint(15, 15));
    ASSERT_EQ(dialogs.Kind("colour").size(), 1u);
    EXPECT_EQ(dialogs.Kind("colour")[0].colour, QColor(255, 255, 255));
    EXPECT_EQ(toolbar->panelLColorA->Color(), StringToColor("clWhite"));

    // a switched-off colour gets a real colour again; its box stays off
    toolbar->checkBoxLColorB->setChecked(false);
    Settle();
    const int before = paints;
    dialogs.AnswerColour(QColor(255, 0, 0));
    toolbar->ColorClick(toolbar->panelLColorB);
    EXPECT_EQ(toolbar->panelLColorB->Color(), StringToColor("clRed"));
    EXPECT_FALSE(toolbar->checkBoxLColorB->isChecked());
    EXPECT_EQ(level->LevelLines()[3], "clRed");
    Settle();
    EXPECT_GT(paints, before);

    // the background swatch: the default grey has no name
    dialogs.AnswerColour(QColor(0x12, 0x34, 0x56));
    toolbar->ColorClick(toolbar->panelGColor);
    EXPECT_EQ(dialogs.Kind("colour").back().colour, QColor(153, 153, 153));
    EXPECT_EQ(level->LevelLines()[1], "$00563412");
}

TEST_F(Palette, MissingOrBrokenPictureStopsTheLoadingWithOneErrorAndTheEditorStarts)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string error; // the start of the error text
    };
    const Case cases[] = {
        {"missing", [this] { QFile::remove(QPath("box.bmp")); },
         "Datei " + Path("box.bmp") + " kann nicht geöffnet werden. No such file or directory."},
        {"empty", [this] { WriteFile("box.bmp", ""); }, "Bitmap ist ungültig."},
        {"no bitmap", [this] { WriteFile("box.bmp", "GIF89a not a bitmap"); }, "Bitmap ist ungültig."},
        {"truncated", [this] { WriteFile("box.bmp", ReadFile("aim.bmp").substr(0, 30)); },
         "Bitmap ist ungültig."},
        {"a directory", [this] {
             QFile::remove(QPath("box.bmp"));
             QDir().mkdir(QPath("box.bmp"));
         },
         "Datei " + Path("box.bmp") + " kann nicht geöffnet werden. Is a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PaletteObject& object : PaletteObjects)
            CopyShipped(object.fileName);
        QDir(QPath("box.bmp")).removeRecursively();
        CopyShipped("box.bmp");
        c.damage();
        dialogs.shown.clear();
        Start();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Quorvane - Tamblox - Editor"));
        EXPECT_EQ(dialogs.shown[0].text.toStdString(), c.error);
        EXPECT_GT(toolbar->imageA->Picture.Width(), 0); // loaded before box.bmp
        for (std::size_t i = 1; i < 9; ++i)
            EXPECT_EQ(Images()[i]->Picture.Width(), 0) << i;
        EXPECT_TRUE(level->isVisible());
        // objects without a picture are still placed, erased and dragged
        toolbar->radioButtonB->setChecked(true);
        Press(10, 10);
        EXPECT_EQ(Cell(0, 0), ceBox);
        Press(10, 10, Qt::RightButton);
        EXPECT_EQ(Cell(0, 0), ceFloor);
        menu.reset();
    }
}
