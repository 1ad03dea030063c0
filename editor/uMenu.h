// The menu window: the editor's main window, a caption bar and the main menu
// above the level window. Closing it ends the program.
#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;

class TformMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TformMenu(QWidget* owner = nullptr);
    ~TformMenu() override;

    QMenuBar* mainMenu = nullptr;
    QMenu* menuFile = nullptr;
    QAction* menuLoad = nullptr;
    QAction* menuSave = nullptr;
    QAction* menuSpacerA = nullptr;
    QAction* menuClear = nullptr;
    QAction* menuSpacerB = nullptr;
    QAction* menuTest = nullptr;
    QAction* menuSpacerC = nullptr;
    QAction* menuExit = nullptr;
    // The Edit menu.
    QMenu* menuEdit = nullptr;
    QAction* menuUndo = nullptr;
    QAction* menuRedo = nullptr;
    QAction* menuSpacerF = nullptr;
    QAction* menuCopy = nullptr;
    QAction* menuPaste = nullptr;
    QAction* menuPick = nullptr;
    QMenu* menuOptions = nullptr;
    QAction* menuFill = nullptr;
    QAction* menuRound = nullptr;
    QAction* menuSpacerD = nullptr;
    QAction* menuImport = nullptr;
    QAction* menuSpacerE = nullptr;
    QAction* menuCheck = nullptr; // the level checker
    QAction* menuGenerate = nullptr;
    QMenu* menuHelp = nullptr;
    QAction* menuAbout = nullptr;

    // Set once the window closes; the arrangement does nothing from then on.
    bool Closing = false;

    void FormCreate();
    void FormShow();
    void FormResize();
    // The menu window's width, so that the block's outer edges line up.
    void FitBlockWidth();
    void FormClose();
    void menuLoadClick();
    void menuSaveClick();
    void menuClearClick();
    void menuTestClick();
    void menuFillClick();
    void menuRoundClick();
    void menuImportClick();
    void menuCheckClick();
    void menuGenerateClick();
    void menuUndoClick();
    void menuRedoClick();
    void menuCopyClick();
    void menuPasteClick();
    void menuPickClick();
    void menuExitClick();
    void menuAboutClick();

    static QString AboutText();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenu();
    bool arranging_ = false; // the first arrangement has run
};

// The menu window of the running editor; set while it exists.
extern TformMenu* formMenu;
