#include "editor/uLevel.h"

#include "editor/PaletteControls.h"
#include "editor/WindowRules.h"
#include "editor/uMenu.h"
#include "editor/uToolbar.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/ImportLevel.h"
#include "levelfile/PlainNotation.h"
#include "platform/BoardPainting.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/FileText.h"
#include "platform/ProgramDir.h"
#include "platform/uShellExecute.h"
#include "platform/Wait.h"
#include "platform/Windows.h"
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "solver/LevelGenerator.h"
#include "solver/Solver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <random>
#include <thread>

#include <unistd.h>

using namespace tamblox;

TformLevel* formLevel = nullptr;

namespace {

// A drag of the canvas carries nothing but its kind; the cell it moves is
// the one pressed last (DragFrom).
const QString CellDragType = QStringLiteral("application/x-quorvane-tamblox-cell");
const QString LevelFilters = QStringLiteral("Quorvane - Level|*.qulev|All files|*.*");
const QString SaveFilter = QStringLiteral("Quorvane - Level|*.qulev");
const QString LevelExtension = QStringLiteral("qulev");
const char* const GameProgramName = "quorvane_tamblox";
constexpr int TemporaryNameAttempts = 100;

// Positions outside the board (a display scaled by a factor that does not
// divide evenly) never reach the grid.
bool OnBoard(int x, int y) { return x >= 0 && x < BoardPixels && y >= 0 && y < BoardPixels; }

// Everything by which a user acts on the canvas.
bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

int CellAt(int x, int y) { return CellIndex(CellOfPixel(x), CellOfPixel(y)); }


// Sets a flag when Escape is pressed anywhere in the program while it lives.
class EscapeStops : public QObject {
public:
    explicit EscapeStops(bool& stopped) : stopped_(stopped) { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeStops() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopped_ = true;
            return true;
        }
        return false;
    }

private:
    bool& stopped_;
};

} // namespace

TformLevel::TformLevel(std::string appDir, QWidget* owner) : QWidget(owner, Qt::Tool)
{
    formLevel = this;
    CreateControls();
    FormCreate();
    if (!appDir.empty())
        AppDir = ProgramDir = WithTrailingSlash(appDir);
}

TformLevel::~TformLevel()
{
    FormDestroy();
    if (formLevel == this)
        formLevel = nullptr;
}

void TformLevel::CreateControls()
{
    setWindowTitle(QStringLiteral("Level"));
    // A tool window without caption buttons: it can be moved, not closed.
    UseCaptionWithoutButtons(this);
    UseWindowFont(this);
    setFixedSize(BoardPixels, BoardPixels);

    pB = new QWidget(this);
    pB->setGeometry(0, 0, BoardPixels, BoardPixels);
    pB->setAccessibleName(QStringLiteral("Canvas"));
    pB->setAttribute(Qt::WA_OpaquePaintEvent);
    pB->setMouseTracking(true);
    pB->setAcceptDrops(true);
    pB->installEventFilter(this);

    StartDrag = [this] { RunCanvasDrag(); };
    CheckLimits = InteractiveLimits();
}

void TformLevel::FormCreate()
{
    AppDir = DataDirectory();
    ProgramDir = ProgramDirectory();
    BackBuffer = QImage(BoardPixels, BoardPixels, QImage::Format_RGB32);
    BackBuffer.fill(Qt::white);
    ClearGrid();
}

void TformLevel::FormShow() { pB->update(); }

void TformLevel::FormDestroy() { BackBuffer = QImage(); }

void TformLevel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        CentreOnScreen();
    }
    FormShow();
}

void TformLevel::CentreOnScreen() { tamblox::CentreOnScreen(this); }

bool TformLevel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != pB)
        return QWidget::eventFilter(watched, event);
    // The filter runs before a disabled widget drops its input: while the
    // canvas is disabled (during test play) no input may reach the grid.
    if (!pB->isEnabled() && IsInputEvent(event->type())) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)
            static_cast<QDropEvent*>(event)->ignore();
        return true;
    }
    switch (event->type()) {
    case QEvent::Paint:
        RunHandler([&] { pBPaint(pB); });
        return true;
    // The second press of a double click is a press like the first.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        RunAsChange([&] { pBMouseDown(pB, mouse->button(), mouse->modifiers(), at.x(), at.y()); });
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        RunHandler([&] { pBMouseMove(pB, mouse->modifiers(), at.x(), at.y()); });
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QPoint at = drag->position().toPoint();
        bool accept = false;
        RunHandler([&] { accept = pBDragOver(pB, drag->source(), at.x(), at.y()); });
        if (accept)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // The frame follows the pointer during a drag as well.
        pB->update();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint at = drop->position().toPoint();
        if (drop->source() != pB) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        RunAsChange([&] { pBDragDrop(pB, drop->source(), at.x(), at.y()); });
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// ---- the canvas ------------------------------------------------------------------

void TformLevel::ClearGrid() { Grid.fill(ceFloor); }

// The palette exists from start-up on: the program creates it right after
// this window, before anything is shown or any handler runs.

void TformLevel::PaintBackgroundColor(QPainter& canvas)
{
    PaintBoardFill(canvas, EditorBrush(formToolbar->Color(0)));
}

void TformLevel::PaintGridLines(QPainter& canvas)
{
    tamblox::PaintGridLines(canvas, EditorBrush(formToolbar->Color(2)), EditorBrush(formToolbar->Color(1)));
}

void TformLevel::PaintCell(QPainter& canvas, int column, int row)
{
    const BoardCells& cells = Showing ? *Showing : Grid;
    if (const Picture* picture = formToolbar->PictureOf(cells[CellIndex(column, row)]))
        PaintCellPicture(canvas, *picture, column, row);
}

void TformLevel::PaintHoverFrame(QPainter& canvas)
{
    const QPoint global = PointerPosition ? PointerPosition() : QCursor::pos();
    const QPoint local = pB->mapFromGlobal(global);
    PaintCellFrame(canvas, CellOfPixel(local.x()), CellOfPixel(local.y()), Qt::white);
}

void TformLevel::ComposeFrame()
{
    QPainter canvas(&BackBuffer);
    PaintBackgroundColor(canvas);
    PaintGridLines(canvas);
    // Columns outer, rows inner: a large picture is covered by the cells drawn after it.
    for (int column = 0; column < BoardColumns; ++column)
        for (int row = 0; row < BoardRows; ++row)
            PaintCell(canvas, column, row);
    PaintHoverFrame(canvas);
}

void TformLevel::pBPaint(QWidget* sender)
{
    ComposeFrame();
    QPainter painter(sender);
    painter.drawImage(0, 0, BackBuffer);
}

void TformLevel::pBMouseDown(QWidget*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (!OnBoard(x, y))
        return;
    CellCode& cell = Grid[CellAt(x, y)];
    if (cell != ceFloor) {
        DragFrom = QPoint(x, y);
        if (button == Qt::LeftButton) {
            if (StartDrag)
                StartDrag();
        } else if (button == Qt::RightButton) {
            cell = ceFloor;
            pB->update();
        }
        return;
    }
    // The first checked radio button in palette order gives the object.
    cell = formToolbar->ChosenObject();
    pB->update();
}

void TformLevel::pBMouseMove(QWidget*, Qt::KeyboardModifiers, int, int) { pB->update(); }

bool TformLevel::pBDragOver(QObject*, QObject* source, int, int) { return source != nullptr && source == pB; }

void TformLevel::pBDragDrop(QObject*, QObject*, int x, int y)
{
    if (OnBoard(x, y) && OnBoard(DragFrom.x(), DragFrom.y())) {
        const int source = CellAt(DragFrom.x(), DragFrom.y());
        const int target = CellAt(x, y);
        if (target != source) {
            Grid[target] = Grid[source];
            Grid[source] = ceFloor;
        }
    }
    pB->update();
}

void TformLevel::RunCanvasDrag()
{
    auto* drag = new QDrag(pB);
    auto* data = new QMimeData;
    data->setData(CellDragType, QByteArray());
    drag->setMimeData(data);
    // The object under the pointer travels with it.
    if (const Picture* picture = formToolbar->PictureOf(Grid[CellAt(DragFrom.x(), DragFrom.y())])) {
        const Picture& p = *picture;
        if (p.Width() > 0 && p.Height() > 0) {
            QImage image(p.Width(), p.Height(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            p.Draw(painter, 0, 0);
            painter.end();
            drag->setPixmap(QPixmap::fromImage(image));
            drag->setHotSpot(QPoint(DragFrom.x() % CellPixels - PictureOffset, DragFrom.y() % CellPixels - PictureOffset));
        }
    }
    drag->exec(Qt::MoveAction);
}

void TformLevel::ColorClick(ColorSwatch* swatch)
{
    const std::optional<QColor> chosen = Dialogs().ChooseColor(ToQColor(swatch->Color()));
    if (!chosen)
        return;
    // The swatch's check box is not touched.
    swatch->SetColor(FromQColor(*chosen));
    pB->update();
}

// ---- level commands ----------------------------------------------------------------

TextLines TformLevel::LevelLines() const
{
    return BuildLevelLines(formToolbar->TitleBytes(), formToolbar->Color(0), formToolbar->Color(1),
                           formToolbar->Color(2), Grid);
}

void TformLevel::SetDefaultColors()
{
    // The colours first, then the switches, each in the file's order.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, DefaultLevelColors[i]);
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, true);
}

void TformLevel::buttonClearClick()
{
    if (Dialogs().Confirm(QStringLiteral("Clear the Level?"), ConfirmButtons::YesNo) != ConfirmAnswer::Yes)
        return;
    ClearGrid();
    SetDefaultColors();
    formToolbar->SetTitleBytes("Title");
    keptState_ = CurrentState();
    pB->update();
}

void TformLevel::buttonFillClick()
{
    if (Dialogs().Confirm(QStringLiteral("Overwrite Level and fill with Walls?"), ConfirmButtons::YesNo)
        != ConfirmAnswer::Yes)
        return;
    Grid.fill(ceWall);
    pB->update();
}

void TformLevel::buttonRoundClick()
{
    if (Dialogs().Confirm(QStringLiteral("Overwrite Level and round with Walls?"), ConfirmButtons::YesNo)
        != ConfirmAnswer::Yes)
        return;
    for (int row = 0; row < BoardRows; ++row)
        Grid[CellIndex(0, row)] = ceWall;
    for (int column = 0; column < BoardColumns; ++column)
        Grid[CellIndex(column, 0)] = ceWall;
    for (int row = 0; row < BoardRows; ++row)
        Grid[CellIndex(BoardColumns - 1, row)] = ceWall;
    for (int column = 0; column < BoardColumns; ++column)
        Grid[CellIndex(column, BoardRows - 1)] = ceWall;
    pB->update();
}

void TformLevel::buttonSaveClick() { SaveLevel(); }

bool TformLevel::SaveLevel()
{
    const TextLines lines = LevelLines();
    FileDialogRequest request;
    request.directory = SaveDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = SaveDialogFileName;
    request.filter = SaveFilter;
    request.defaultSuffix = LevelExtension;
    const std::optional<QString> chosen = Dialogs().SaveFileName(request);
    if (!chosen)
        return false;
    SaveDialogFileName = *chosen;
    const std::string chosenPath = ToLocalPath(*chosen);
    const std::string path = WithExtension(chosenPath, ".qulev");
    // The file written (the forced extension may name another than the
    // one chosen) is not replaced without asking.
    if (!MayReplace(path))
        return false;
    WriteTextLines(path, lines);
    LevelPath = path;
    keptState_ = CurrentState();
    return true;
}

std::optional<QString> TformLevel::ChooseLevelFile(int filterEntry)
{
    FileDialogRequest request;
    request.directory = OpenDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = OpenDialogFileName;
    request.filter = LevelFilters;
    request.filterIndex = filterEntry;
    request.defaultSuffix = LevelExtension;
    std::optional<QString> chosen = Dialogs().OpenFileName(request);
    if (chosen)
        OpenDialogFileName = *chosen;
    return chosen;
}

std::optional<TextLines> TformLevel::StartFromChosenFile(int filterEntry, std::size_t limit, std::size_t maxLines)
{
    const std::optional<QString> chosen = ChooseLevelFile(filterEntry);
    if (!chosen)
        return std::nullopt;
    TextLines lines = ReadTextLines(ToLocalPath(*chosen), limit, maxLines);
    ClearGrid();
    // Line 0 is the title in a level file and in an imported one alike.
    formToolbar->SetTitleBytes(tamblox::LevelTitle(lines));
    return lines;
}

void TformLevel::buttonLoadClick()
{
    const std::optional<TextLines> lines = StartFromChosenFile(1, LevelFileLimit, LevelFileLines);
    if (!lines)
        return;
    // Each colour is set as soon as its line is read.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, tamblox::LevelColor(*lines, i));
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, formToolbar->Color(i) != clNone);
    Grid = ReadBoardRows(*lines);
    LevelPath = ToLocalPath(OpenDialogFileName);
    keptState_ = CurrentState();
    pB->update();
}

void TformLevel::buttonImportClick()
{
    const std::optional<TextLines> lines = StartFromChosenFile(2, PlainLevelLimit, PlainLevelLines);
    if (!lines)
        return;
    SetDefaultColors();
    Grid = ReadPlainBoard(*lines);
    pB->update();
}

std::string TformLevel::GameProgram() const { return ProgramDir + GameProgramName; }

void TformLevel::buttonTestClick()
{
    const std::string game = GameProgram();
    if (!IsExistingFile(game))
        return;
    const TextLines lines = LevelLines();
    // Named by the tick count; made anew, never through anything already
    // there (a file or a link of that name makes another number be tried).
    // A write error ends the command before anything is disabled.
    std::string temporary;
    std::mt19937 numbers{std::random_device()()};
    for (int attempt = 0;; ++attempt) {
        const std::uint32_t number = attempt == 0 ? GetTickCount() : std::uint32_t(numbers());
        temporary = AppDir + std::to_string(number) + ".tmp.qulev";
        if (WriteNewTextFile(temporary, lines))
            break;
        if (attempt == TemporaryNameAttempts)
            throw PlatformError(FileCreateErrorText(temporary, EEXIST));
    }

    setEnabled(false);
    formToolbar->setEnabled(false);
    MinimiseApplication();

    // The game is told which level is the test's: a win there is no
    // player's record (its file is gone after the test).
    const QByteArray before = qgetenv(TestLevelVariable);
    const bool hadBefore = qEnvironmentVariableIsSet(TestLevelVariable);
    qputenv(TestLevelVariable, QByteArray::fromStdString(temporary));
    ShellExecuteAndWait("open", game, {temporary}, AppDir, SW_SHOW, true);
    if (hadBefore)
        qputenv(TestLevelVariable, before);
    else
        qunsetenv(TestLevelVariable);

    setEnabled(true);
    formToolbar->setEnabled(true);
    // A menu window closed during the wait ends the program: nothing to restore.
    if (!(formMenu && formMenu->Closing))
        RestoreApplication();
    ::unlink(temporary.c_str());
}

void TformLevel::buttonCheckClick()
{
    // The grid as it is now; editing goes on in the windows meanwhile, but
    // the modal progress box holds the user until the answer.
    const BoardCells cells = Grid;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> states{0};
    const auto started = std::chrono::steady_clock::now();
    SolveResult result, byPushes;
    std::thread worker([&] {
        result = SolveLevel(cells, CheckLimits, &cancel, [&](std::size_t n) { states.store(n); });
        // A solution with fewer pushes, which often costs little to find.
        if (result.verdict == Verdict::Solved) {
            SolverLimits pushes = CheckLimits;
            pushes.optimise = Optimise::Pushes;
            const std::size_t before = states.load();
            byPushes = SolveLevel(cells, pushes, &cancel, [&](std::size_t n) { states.store(before + n); });
        }
        done.store(true);
    });
    Dialogs().WaitWithProgress(
        QStringLiteral("Check level"),
        [&](QString& text) {
            // The program is ending: stop at once.
            if (formMenu && formMenu->Closing)
                cancel.store(true);
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
            text = QString::fromStdString(ProgressText(states.load(), seconds.count()));
            return done.load();
        },
        [&] { cancel.store(true); });
    worker.join();
    if (result.verdict == Verdict::Cancelled)
        return;
    const QString answer = QString::fromStdString(VerdictText(result, byPushes));
    if (result.verdict != Verdict::Solved) {
        Dialogs().Inform(answer);
        return;
    }
    // The solution can be watched on the canvas, or kept as a play log.
    switch (Dialogs().AskChoice(answer, {QStringLiteral("Show the solution"),
                                         QStringLiteral("Save it as a play log"), QStringLiteral("OK")})) {
    case 0:
        ShowSolution(result.moves);
        break;
    case 1:
        SaveSolution(result.moves);
        break;
    default:
        break;
    }
}

// ---- undo, redo and the clipboard ----------------------------------------------------------

LevelEdit TformLevel::CurrentState() const
{
    LevelEdit state;
    state.grid = Grid;
    std::string title = formToolbar->TitleBytes();
    const LevelEdit& recorded = History.Recorded();
    state.title = recorded.title && *recorded.title == title ? recorded.title
                                                             : std::make_shared<const std::string>(std::move(title));
    for (std::size_t i = 0; i < 3; ++i) {
        state.colours[i] = formToolbar->Color(i);
        state.switches[i] = formToolbar->Switch(i);
    }
    return state;
}

void TformLevel::RestoreState(const LevelEdit& state)
{
    // Nothing of this counts as a change of its own.
    ++changeDepth_;
    Grid = state.grid;
    formToolbar->SetTitleBytes(state.Title());
    // The switches first: switching one off sets its colour, which is set right after.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, state.switches[i]);
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, state.colours[i]);
    --changeDepth_;
    pB->update();
}

void TformLevel::BeginChange() { ++changeDepth_; }

void TformLevel::RunAsChange(const std::function<void()>& handler)
{
    BeginChange();
    RunHandler(handler);
    EndChange();
}

void TformLevel::EndChange()
{
    if (--changeDepth_ == 0)
        RecordChange();
}

void TformLevel::RecordChange()
{
    if (changeDepth_ == 0)
        History.Record(CurrentState());
}

void TformLevel::ResetHistory()
{
    History.Reset(CurrentState());
    keptState_ = History.Recorded();
}

bool TformLevel::HasUnsavedEdits() const { return !(CurrentState() == keptState_); }

bool TformLevel::MayEndWithEdits()
{
    if (!HasUnsavedEdits())
        return true;
    switch (Dialogs().Confirm(QStringLiteral("The level has changes that are not saved. Save them?"),
                              ConfirmButtons::YesNoCancel)) {
    case ConfirmAnswer::Yes: {
        bool saved = false;
        RunHandler([&] { saved = SaveLevel(); });
        return saved;
    }
    case ConfirmAnswer::No:
        return true;
    default:
        return false;
    }
}

// A title typed and not yet left counts first.
void TformLevel::buttonUndoClick()
{
    RecordChange();
    if (const std::optional<LevelEdit> state = History.Undo(CurrentState()))
        RestoreState(*state);
}

void TformLevel::buttonRedoClick()
{
    RecordChange();
    if (const std::optional<LevelEdit> state = History.Redo(CurrentState()))
        RestoreState(*state);
}

void TformLevel::buttonCopyClick()
{
    const std::string title = formToolbar->TitleAsShown();
    const std::optional<std::string> text = BoardToPlainText(title, Grid);
    if (!text) {
        Dialogs().Inform(QStringLiteral("This level holds one-way tiles, which the plain-text notation cannot show; "
                                        "nothing was copied."));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text->data(), qsizetype(text->size())));
}

void TformLevel::buttonPasteClick()
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    // The same limit as for a collection read from a file.
    const std::string text = std::size_t(clipboard.size()) <= PlainLevelLimit ? clipboard.toStdString() : std::string();
    if (text.size() > PlainLevelLimit || std::size_t(clipboard.size()) > PlainLevelLimit) {
        Dialogs().Inform(QStringLiteral("The clipboard holds more than 16 MiB of text, more than a level or a "
                                        "collection of levels; nothing was pasted."));
        return;
    }
    const std::optional<PlainLevel> level = FirstPlainLevel(text);
    if (!level) {
        Dialogs().Inform(QStringLiteral("The clipboard holds no level in the plain-text notation."));
        return;
    }
    PlaceTextLevel(*level, QStringLiteral("pasted"));
}

void TformLevel::PlaceTextLevel(const PlainLevel& level, const QString& how)
{
    std::string problem;
    const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
    if (!board) {
        Dialogs().Inform(QStringLiteral("This level cannot be %1: %2.").arg(how, QString::fromStdString(problem)));
        return;
    }
    Grid = board->cells;
    formToolbar->SetTitleBytes(level.title);
    SetDefaultColors();
    pB->update();
    if (board->lostAims > 0)
        Dialogs().Inform(QStringLiteral("The player stood on an aim (\"+\"), which a level here cannot hold: the "
                                        "player was placed there and the aim is lost."));
}

void TformLevel::buttonPickClick()
{
    FileDialogRequest request;
    request.directory = PickDialogFileName.isEmpty() ? FromLocalPath(AppDir) : QString();
    request.fileName = PickDialogFileName;
    request.filter = QStringLiteral("Collections of levels|*.txt|All files|*");
    const std::optional<QString> chosen = Dialogs().OpenFileName(request);
    if (!chosen)
        return;
    PickDialogFileName = *chosen;
    const std::string text = ReadFileBytes(ToLocalPath(*chosen), PlainLevelLimit);
    // Only the titles are kept for the list, and no more than PickListLimit
    // of them: a file of millions of tiny maps stays quick and small. The
    // level chosen is read again from the text.
    QStringList titles;
    bool more = false;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        if (std::size_t(titles.size()) == PickListLimit) {
            more = true;
            return false;
        }
        titles << QStringLiteral("%1: %2").arg(titles.size() + 1).arg(TitleForDisplay(QuotedForDisplay(level.title)));
        return true;
    });
    if (titles.isEmpty()) {
        Dialogs().Inform(QStringLiteral("This file holds no level in the plain-text notation."));
        return;
    }
    const QString heading = more ? QStringLiteral("The first %1 levels in %2 (it holds more):").arg(titles.size()).arg(*chosen)
                                 : QStringLiteral("%1 levels in %2:").arg(titles.size()).arg(*chosen);
    const std::optional<int> picked = Dialogs().ChooseItem(QStringLiteral("Pick a level"), heading, titles);
    titles.clear();
    if (!picked || *picked < 0 || std::size_t(*picked) >= PickListLimit)
        return;
    std::optional<PlainLevel> chosenLevel;
    int index = 0;
    ForEachPlainLevel(text, [&](PlainLevel&& level) {
        if (index++ < *picked)
            return true;
        chosenLevel = std::move(level);
        return false;
    });
    if (chosenLevel)
        PlaceTextLevel(*chosenLevel, QStringLiteral("picked"));
}

void TformLevel::buttonGenerateClick()
{
    const QString caption = QStringLiteral("Generate a level");
    QStringList counts;
    for (int n = 3; n <= 8; ++n)
        counts << QStringLiteral("%1 boxes").arg(n);
    const std::optional<int> count = Dialogs().ChooseItem(caption, QStringLiteral("How many boxes?"), counts);
    if (!count)
        return;
    const int boxes = 3 + *count;
    const int oneWay = Dialogs().AskChoice(QStringLiteral("One-way tiles in the level?"),
                                           {QStringLiteral("With one-way tiles"), QStringLiteral("Without")});
    if (oneWay < 0)
        return;
    const std::pair<int, int> ranges[] = {{10, 20}, {20, 30}, {30, 40}, {40, 60}};
    QStringList rangeTexts;
    for (const auto& [least, most] : ranges)
        rangeTexts << QStringLiteral("%1 to %2 moves").arg(least).arg(most);
    const std::optional<int> range =
        Dialogs().ChooseItem(caption, QStringLiteral("How many moves should the best solution take?"), rangeTexts);
    if (!range)
        return;
    const auto [least, most] = ranges[std::size_t(*range)];

    // The search beside the windows: seeds one after another from a random one.
    std::atomic<bool> cancel{false}, done{false};
    std::atomic<int> tried{0};
    std::optional<std::pair<std::uint32_t, BoardCells>> found;
    const std::uint32_t first = std::random_device()();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(GenerateSeconds);
    std::thread worker([&] {
        SolverLimits limits;
        limits.maxTime = std::chrono::seconds(5);
        for (std::uint32_t seed = first; !cancel && std::chrono::steady_clock::now() < deadline; ++seed) {
            const std::optional<BoardCells> cells = GenerateLevel(DesignerRequest(boxes, oneWay == 0, seed));
            if (!cells)
                continue;
            ++tried;
            const SolveResult result = SolveLevel(*cells, limits, &cancel);
            const int moves = int(result.moves.size());
            if (result.verdict == Verdict::Solved && moves >= least && moves <= most) {
                found = std::make_pair(seed, *cells);
                break;
            }
        }
        done = true;
    });
    Dialogs().WaitWithProgress(
        caption,
        [&](QString& text) {
            if (formMenu && formMenu->Closing)
                cancel = true;
            text = QStringLiteral("Looking for a level of %1 boxes with %2 to %3 moves: %4 tried")
                       .arg(boxes)
                       .arg(least)
                       .arg(most)
                       .arg(tried.load());
            return done.load();
        },
        [&] { cancel = true; });
    worker.join();
    if (cancel)
        return;
    if (!found) {
        Dialogs().Inform(QStringLiteral("No level of %1 boxes with %2 to %3 moves was found in %4 seconds; try "
                                        "again, or another number of moves.")
                             .arg(boxes)
                             .arg(least)
                             .arg(most)
                             .arg(GenerateSeconds));
        return;
    }
    Grid = found->second;
    formToolbar->SetTitleBytes("Generated: " + std::to_string(boxes) + " boxes, "
                               + (oneWay == 0 ? "one-way tiles, " : "") + "seed " + std::to_string(found->first));
    SetDefaultColors();
    pB->update();
}

void TformLevel::ShowSolution(const std::vector<Direction>& moves)
{
    // Played by the rules on a copy, shown on the canvas at the replay's
    // pace; the level itself is not touched. Escape stops it; the windows
    // take no input meanwhile.
    PlayState state = StartOf(GameBoardOf(Grid));
    auto show = [&] {
        BoardCells cells = state.board;
        for (CellCode& c : cells)
            if (IsBoxOnOneWay(c))
                c = ceBox; // the palette has no picture of a box on a tile
        cells[std::size_t(CellIndex(state.playerX, state.playerY))] = cePlayer;
        Showing = cells;
        pB->update();
    };
    bool stopped = false;
    EscapeStops stop(stopped);
    setEnabled(false);
    formToolbar->setEnabled(false);
    show();
    for (Direction d : moves) {
        WaitPumping(SolutionPause);
        if (stopped || (formMenu && formMenu->Closing))
            break;
        ApplyMove(state, d);
        show();
    }
    if (!stopped && !(formMenu && formMenu->Closing))
        WaitPumping(SolutionPause);
    Showing.reset();
    setEnabled(true);
    formToolbar->setEnabled(true);
    pB->update();
}

void TformLevel::SaveSolution(const std::vector<Direction>& moves)
{
    // A play log names its level by file name, beside it: a level not saved
    // as it is now is saved first.
    if (LevelPath.empty() || HasUnsavedEdits()) {
        if (Dialogs().Confirm(QStringLiteral("A play log names the level file it belongs to, and this level is not "
                                             "saved as it is now. Save the level first?"),
                              ConfirmButtons::YesNo)
                != ConfirmAnswer::Yes
            || !SaveLevel())
            return;
    }
    const std::optional<std::string> path = AskPlayLogPath({}, FromLocalPath(WithExtension(LevelPath, ".qulog")));
    if (!path)
        return;
    TextLines words;
    for (Direction d : moves)
        words.emplace_back(MoveWord(d));
    // Never through a link, never over the level itself.
    WriteOwnTextFile(*path, BuildPlayLogLines(LevelPath, words), true, LevelPath);
}

void TformLevel::closeEvent(QCloseEvent* event)
{
    // The user cannot close this window (a window manager may offer it a
    // close button all the same); it ends with the program.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
