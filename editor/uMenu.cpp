#include "editor/uMenu.h"

#include "editor/WindowLinks.h"
#include "editor/WindowRules.h"
#include "editor/uLevel.h"
#include "editor/uToolbar.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Windows.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QGuiApplication>
#include <QWindowStateChangeEvent>

#include <vector>

TformMenu* formMenu = nullptr;

using namespace tamblox;

namespace {

const QString EditorTitle = QStringLiteral("Quorvane - Tamblox - Editor");

// A menu's items get their access letters from their captions, by the rule,
// once the menu is built.
void ApplyAccessLetters(const QList<QAction*>& items)
{
    QStringList captions;
    for (const QAction* item : items)
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    const QStringList shown = WithAccessLetters(captions);
    for (int i = 0; i < items.size(); ++i)
        if (!items[i]->isSeparator())
            items[i]->setText(shown[i]);
}

} // namespace

TformMenu::TformMenu(QWidget* owner) : QMainWindow(owner)
{
    formMenu = this;
    setWindowTitle(EditorTitle);
    // A thin frame that cannot be resized, and only the close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    CreateMenu();
    UseWindowFont(this);
    auto* client = new QWidget(this);
    client->setFixedSize(531, 1);
    setCentralWidget(client);
    setFixedSize(531, mainMenu->sizeHint().height() + 1);
    move(232, 152);
    FormCreate();
}

TformMenu::~TformMenu()
{
    if (formMenu == this)
        formMenu = nullptr;
}

void TformMenu::CreateMenu()
{
    mainMenu = menuBar();
    mainMenu->setNativeMenuBar(false);
    auto item = [this](QMenu* menu, const QString& caption, void (TformMenu::*handler)()) {
        QAction* action = menu->addAction(caption);
        // Whatever an item changes of the level is one step to take back.
        connect(action, &QAction::triggered, this, [this, handler] {
            if (formLevel)
                formLevel->RunAsChange([&] { (this->*handler)(); });
            else
                RunHandler([&] { (this->*handler)(); });
        });
        return action;
    };

    menuFile = mainMenu->addMenu(QStringLiteral("File"));
    menuLoad = item(menuFile, QStringLiteral("Load"), &TformMenu::menuLoadClick);
    menuSave = item(menuFile, QStringLiteral("Save"), &TformMenu::menuSaveClick);
    menuSpacerA = menuFile->addSeparator();
    menuClear = item(menuFile, QStringLiteral("Clear"), &TformMenu::menuClearClick);
    menuSpacerB = menuFile->addSeparator();
    menuTest = item(menuFile, QStringLiteral("Test"), &TformMenu::menuTestClick);
    menuSpacerC = menuFile->addSeparator();
    menuExit = item(menuFile, QStringLiteral("Exit"), &TformMenu::menuExitClick);

    menuEdit = mainMenu->addMenu(QStringLiteral("Edit"));
    menuUndo = item(menuEdit, QStringLiteral("Undo"), &TformMenu::menuUndoClick);
    menuRedo = item(menuEdit, QStringLiteral("Redo"), &TformMenu::menuRedoClick);
    menuSpacerF = menuEdit->addSeparator();
    menuCopy = item(menuEdit, QStringLiteral("Copy level as text"), &TformMenu::menuCopyClick);
    menuPaste = item(menuEdit, QStringLiteral("Paste level from text"), &TformMenu::menuPasteClick);
    menuPick = item(menuEdit, QStringLiteral("Pick a level from a collection"), &TformMenu::menuPickClick);
    // Unlike the other items these have the usual keys. They work while the
    // level or the toolbar window is active; in the title field the field's
    // own keys win (a line edit claims them first).
    menuUndo->setShortcut(QKeySequence::Undo);
    menuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    menuCopy->setShortcut(QKeySequence::Copy);
    menuPaste->setShortcut(QKeySequence::Paste);

    menuOptions = mainMenu->addMenu(QStringLiteral("Options"));
    menuFill = item(menuOptions, QStringLiteral("Fill whole level with Walls"), &TformMenu::menuFillClick);
    menuRound = item(menuOptions, QStringLiteral("Round level with Walls"), &TformMenu::menuRoundClick);
    menuSpacerD = menuOptions->addSeparator();
    menuImport = item(menuOptions, QStringLiteral("Import a Tamblox standard level"), &TformMenu::menuImportClick);
    menuSpacerE = menuOptions->addSeparator();
    menuCheck = item(menuOptions, QStringLiteral("Check level"), &TformMenu::menuCheckClick);
    menuGenerate = item(menuOptions, QStringLiteral("Generate a level"), &TformMenu::menuGenerateClick);

    menuHelp = mainMenu->addMenu(QStringLiteral("Help"));
    menuAbout = item(menuHelp, QStringLiteral("About"), &TformMenu::menuAboutClick);

    for (QMenu* menu : {menuFile, menuEdit, menuOptions, menuHelp})
        ApplyAccessLetters(menu->actions());
    ApplyAccessLetters(mainMenu->actions());

}

void TformMenu::FormCreate()
{
    Closing = false;
    SetEditorEnding(false);
}

void TformMenu::FormShow()
{
    // The Edit menu's keys work in the level and toolbar windows too.
    for (QWidget* window : {static_cast<QWidget*>(formLevel), static_cast<QWidget*>(formToolbar)})
        if (window)
            window->addActions({menuUndo, menuRedo, menuCopy, menuPaste});
    if (formLevel)
        formLevel->show();
    if (formToolbar)
        formToolbar->show();
}

void TformMenu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || arranging_)
        return;
    FormShow();
    // The first arrangement runs once all three windows are on the screen
    // with their frames: the arrangement works on outer rectangles.
    std::vector<QWidget*> windows{this};
    for (QWidget* w : {static_cast<QWidget*>(formLevel), static_cast<QWidget*>(formToolbar)})
        if (w)
            windows.push_back(w);
    WhenFramed(windows, [this] {
        // The level window's centring could count its frame only now.
        if (formLevel)
            formLevel->CentreOnScreen();
        // The block shows one entry in the task bar, the menu window's.
        for (QWidget* w : {static_cast<QWidget*>(formLevel), static_cast<QWidget*>(formToolbar)})
            if (w)
                KeepOffTaskbar(w);
        FitBlockWidth();
        arranging_ = true;
        RunHandler([this] { FormResize(); });
        activateWindow();
    });
}

void TformMenu::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The three windows are one block: restored from the task bar, the menu
    // window brings back the other two (a window manager may have minimised
    // them on their own).
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState() & Qt::WindowMinimized, is = windowState() & Qt::WindowMinimized;
    for (QWidget* w : {static_cast<QWidget*>(formLevel), static_cast<QWidget*>(formToolbar)}) {
        if (!w || !w->isVisible())
            continue;
        if (is && !was)
            MinimiseWindow(w);
        else if (was && !is)
            RestoreWindow(w);
    }
}

void TformMenu::FitBlockWidth()
{
    // Measured with the frames the window manager draws: the menu window as
    // wide as the level and toolbar windows side by side (with no window
    // manager, no frames at all).
    if (Closing || !formLevel || !formToolbar || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    const int frames = frameGeometry().width() - width();
    const int wanted = formLevel->frameGeometry().width() + formToolbar->frameGeometry().width() - frames;
    if (wanted > 0 && wanted != width()) {
        setFixedWidth(wanted);
        if (QWidget* client = centralWidget())
            client->setFixedWidth(wanted);
    }
}

void TformMenu::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Size changes before the first arrangement (while the window is being
    // set up) arrange nothing.
    if (arranging_)
        RunHandler([this] { FormResize(); });
}

void TformMenu::FormResize()
{
    if (Closing || !formLevel || !formToolbar)
        return;
    const Arrangement a = ArrangeAroundLevel(formLevel->frameGeometry(), frameGeometry());
    formToolbar->move(a.toolbarTopLeft);
    move(a.menuTopLeft);
}

void TformMenu::FormClose()
{
    Closing = true;
    SetEditorEnding(true);
}

void TformMenu::closeEvent(QCloseEvent* event)
{
    // Edits not saved are not lost without a question.
    if (!Closing && formLevel && !formLevel->MayEndWithEdits()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TformMenu::menuLoadClick() { formLevel->buttonLoadClick(); }
void TformMenu::menuSaveClick() { formLevel->buttonSaveClick(); }
void TformMenu::menuClearClick() { formLevel->buttonClearClick(); }
void TformMenu::menuTestClick() { formLevel->buttonTestClick(); }
void TformMenu::menuFillClick() { formLevel->buttonFillClick(); }
void TformMenu::menuRoundClick() { formLevel->buttonRoundClick(); }
void TformMenu::menuImportClick() { formLevel->buttonImportClick(); }
void TformMenu::menuCheckClick() { formLevel->buttonCheckClick(); }
void TformMenu::menuGenerateClick() { formLevel->buttonGenerateClick(); }
void TformMenu::menuUndoClick() { formLevel->buttonUndoClick(); }
void TformMenu::menuRedoClick() { formLevel->buttonRedoClick(); }
void TformMenu::menuCopyClick() { formLevel->buttonCopyClick(); }
void TformMenu::menuPasteClick() { formLevel->buttonPasteClick(); }
void TformMenu::menuPickClick() { formLevel->buttonPickClick(); }
void TformMenu::menuExitClick() { close(); }

QString TformMenu::AboutText()
{
    const QStringList lines = {
        QStringLiteral("Quorvane - Tamblox"),
        QString(),
        QStringLiteral("Level editor by the Quorvane team."),
        QStringLiteral("Place objects with the left mouse button,"),
        QStringLiteral("erase them with the right one,"),
        QStringLiteral("drag them to another cell with the left one."),
        QStringLiteral("Made with Qt."),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void TformMenu::menuAboutClick() { Dialogs().Inform(AboutText()); }
