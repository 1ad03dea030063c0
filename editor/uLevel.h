// The level window: the grid of the level being edited, its canvas, and the
// commands that act on the level as a whole.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"
#include "rules/EditHistory.h"
#include "rules/PlayLogLines.h"
#include "solver/Solver.h"
#include "editor/WindowLinks.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ColorSwatch;
class QPainter;

class TformLevel : public QWidget, public LevelWindowLink {
    Q_OBJECT
public:
    // appDir: the directory the data files are read from, ending in "/";
    // empty means the program's own directory.
    explicit TformLevel(std::string appDir = {}, QWidget* owner = nullptr);
    ~TformLevel() override;

    // Controls
    QWidget* pB = nullptr; // the 400 by 400 canvas

    // Fields
    tamblox::BoardCells Grid{};
    QImage BackBuffer;
    std::string AppDir;
    // Where the game program lies: the program's own directory (the data
    // may be the user's copy of it elsewhere).
    std::string ProgramDir;
    QPoint DragFrom;

    // The canvas
    void ClearGrid();
    void PaintBackgroundColor(QPainter& canvas);
    void PaintGridLines(QPainter& canvas);
    void PaintCell(QPainter& canvas, int column, int row);
    void PaintHoverFrame(QPainter& canvas);
    // Steps 1 to 4 of a paint, into BackBuffer.
    void ComposeFrame();
    void pBPaint(QWidget* sender);
    void pBMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void pBMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    // Whether a drag from `source` may be dropped on the canvas.
    bool pBDragOver(QObject* sender, QObject* source, int x, int y);
    void pBDragDrop(QObject* sender, QObject* source, int x, int y);
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Centred when first shown; the program moves it at no other time.
    void CentreOnScreen();

    // The colour chooser, for the palette's swatches.
    void ColorClick(ColorSwatch* swatch) override;
    std::string LevelDataDirectory() const override { return AppDir; }

    // Level commands
    void buttonClearClick();
    void buttonFillClick();
    void buttonRoundClick();
    void buttonSaveClick();
    void buttonLoadClick();
    void buttonImportClick();
    void buttonTestClick();
    // Checks whether the level being edited can be solved, in a worker
    // thread, and says how well.
    void buttonCheckClick();
    tamblox::SolverLimits CheckLimits;

    // Changes taken back and made again, and levels through the clipboard
    // in the common plain-text notation.
    tamblox::EditHistory History;
    tamblox::LevelEdit CurrentState() const;
    void RestoreState(const tamblox::LevelEdit& state);
    // Around every handler that may change the level: a change counts as one
    // step once the outermost handler has ended, whatever it did meanwhile.
    void BeginChange();
    void EndChange();
    // A handler run so, its error reported as every handler's.
    void RunAsChange(const std::function<void()>& handler) override;
    // Starts the history afresh from the level as it is now, which counts
    // as kept.
    void ResetHistory() override;
    // Whether the level differs from what was last loaded, saved or
    // cleared (or from the empty level of the start).
    bool HasUnsavedEdits() const;
    // Before the editor ends: where the level has unsaved edits, asks
    // whether to save it (Yes saves, No drops the edits, Cancel keeps the
    // editor open). Whether the editor may end.
    bool MayEndWithEdits();
    void buttonUndoClick();
    void buttonRedoClick();
    void buttonCopyClick();
    void buttonPasteClick();
    // Edit, Pick a level from a collection: a file in the plain-text
    // notation lists its levels; the one chosen comes in as Paste brings it.
    void buttonPickClick();
    // Options, Generate a level: asks for the boxes, one-way tiles or not
    // and how hard (easy, medium, hard), then looks (beside the windows,
    // cancellable) for a level of the puzzle generator of that difficulty.
    // The title names the seed.
    void buttonGenerateClick();
    int GenerateSeconds = 30; // how long it looks at most
    // The Check level answer's offers for a level that can be won: its
    // solution played on the canvas (the level itself untouched), or kept
    // as a play log beside the level's file.
    void ShowSolution(const std::vector<tamblox::Direction>& moves);
    void SaveSolution(const std::vector<tamblox::Direction>& moves);
    int SolutionPause = tamblox::ReplayPauseMilliseconds; // between the moves shown
    // What the canvas shows instead of the level while a solution plays.
    std::optional<tamblox::BoardCells> Showing;
    // The level's file, once loaded or saved (a play log names it).
    std::string LevelPath;

    // The level's 17 lines: the palette's title and colours, the grid.
    tamblox::TextLines LevelLines() const;

    // Starts the drag of a cell; the real one runs a drag of the canvas
    // until the button is released. Tests put their own here.
    std::function<void()> StartDrag;
    // Where the pointer is on the screen; tests put their own here.
    std::function<QPoint()> PointerPosition;

    // The names last chosen in the two file dialogs during this run, and in
    // the picker of collections.
    QString OpenDialogFileName;
    QString SaveDialogFileName;
    QString PickDialogFileName;
    // The most levels the picker lists of one collection.
    static constexpr std::size_t PickListLimit = 100'000;

    // The game program beside the editor.
    std::string GameProgram() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void RunCanvasDrag();
    void SetDefaultColors();
    std::optional<QString> ChooseLevelFile(int filterEntry);
    // The start of Load and Import: the file chosen in the open dialog (the
    // filter entry shown first), its lines read, the grid cleared and the
    // title set; nothing when the dialog is cancelled.
    std::optional<tamblox::TextLines> StartFromChosenFile(int filterEntry, std::size_t limit, std::size_t maxLines);
    bool shownOnce_ = false;
    void RecordChange();
    // Places a level of the plain-text notation; `how` names the command in
    // the message that refuses a level ("pasted", "picked").
    void PlaceTextLevel(const tamblox::PlainLevel& level, const QString& how);
    // Saves as Save does: whether the level was written.
    bool SaveLevel();
    tamblox::LevelEdit keptState_; // the level as last loaded, saved or cleared
    // Takes the latest state of `from` back onto the level, the level as it
    // was onto `to`.

    int changeDepth_ = 0;
};

// The level window of the running editor; set while it exists.
extern TformLevel* formLevel;
