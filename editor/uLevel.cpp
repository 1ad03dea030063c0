// The level window: its controls and events, and the canvas that shows and
// edits the grid. Its commands are in files of their own: uLevelFiles
// (the level as a whole and its files), uLevelTestPlay, uLevelCheck (the
// checker and the generator), uLevelHistory (undo, redo, unsaved edits),
// uLevelClipboard (levels as text).
#include "editor/uLevel.h"

#include "editor/PaletteControls.h"
#include "editor/WindowRules.h"
#include "editor/uToolbar.h"
#include "levelfile/Paths.h"
#include "platform/BoardPainting.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramDir.h"
#include "platform/Windows.h"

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

using namespace tamblox;

TformLevel* formLevel = nullptr;

namespace {

// A drag of the canvas carries nothing but its kind; the cell it moves is
// the one pressed last (DragFrom).
const QString CellDragType = QStringLiteral("application/x-quorvane-tamblox-cell");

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

} // namespace

TformLevel::TformLevel(std::string appDir, QWidget* owner) : QWidget(owner, Qt::Tool)
{
    formLevel = this;
    levelWindow = this;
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
    if (levelWindow == this)
        levelWindow = nullptr;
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

// ---- undo, redo and the clipboard ----------------------------------------------------------

void TformLevel::closeEvent(QCloseEvent* event)
{
    // The user cannot close this window (a window manager may offer it a
    // close button all the same); it ends with the program.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
