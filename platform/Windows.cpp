#include "platform/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QToolTip>
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace tamblox {

namespace {

// How long to wait for a frame that may never come (no window manager).
constexpr int FrameWaitLimit = 300; // milliseconds
constexpr int FramePollInterval = 10;

bool FramesWindows() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

xcb_connection_t* Connection()
{
    if (!FramesWindows())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

bool Exposed(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->isExposed();
}

bool Framed(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->frameMargins().top() > 0;
}

} // namespace

QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

void UseProgramLook(const QString& iconName)
{
    QApplication::setFont(WindowFont());
    QToolTip::setFont(WindowFont());
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(iconName), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

void KeepOffTaskbar(QWidget* window)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip[2] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // A mapped window's state is the window manager's: asked by a message
    // (without one nobody shows a task bar anyway).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = skip[0];
    message.data.data32[2] = skip[1];
    message.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void UseWindowFont(QWidget* window)
{
    const QFont font = WindowFont();
    window->setFont(font);
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setFont(font);
}

QPoint CentredPosition(const QRect& screen, const QSize& windowOuter)
{
    return QPoint(screen.left() + std::max(0, (screen.width() - windowOuter.width()) / 2),
                  screen.top() + std::max(0, (screen.height() - windowOuter.height()) / 2));
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(CentredPosition(screen->geometry(), window->frameGeometry().size()));
}

void WhenFramed(std::vector<QWidget*> windows, std::function<void()> then)
{
    if (windows.empty())
        return;
    std::vector<QPointer<QWidget>> watched(windows.begin(), windows.end());
    // Goes with the first window, should it never be shown.
    auto* poll = new QTimer(windows.front());
    poll->setInterval(FramePollInterval);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, watched, started, then = std::move(then)] {
        bool exposed = true;
        bool framed = true;
        for (const QPointer<QWidget>& w : watched) {
            if (!w) { // gone before it was framed: nothing left to do
                poll->stop();
                poll->deleteLater();
                return;
            }
            exposed = exposed && Exposed(w);
            framed = framed && Framed(w);
        }
        if (!exposed || (!framed && FramesWindows() && started->elapsed() < FrameWaitLimit))
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

namespace {

// Keeps a window centred while it settles: a message box lays itself out
// again after it is shown (a long text wraps), and a frame comes later still.
class KeepCentred : public QObject {
public:
    explicit KeepCentred(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            CentreOnScreen(window_);
        return false;
    }

private:
    QWidget* window_;
};

constexpr int SettleTime = 1000; // milliseconds after the frame came

} // namespace

void CentreWhenShown(QWidget* window)
{
    // A first guess from the size the window asks for.
    window->adjustSize();
    CentreOnScreen(window);
    QPointer<KeepCentred> keeper = new KeepCentred(window);
    QPointer<QWidget> target(window);
    WhenFramed({window}, [target, keeper] {
        if (target)
            CentreOnScreen(target);
        if (keeper)
            QTimer::singleShot(SettleTime, keeper, [keeper] { delete keeper.data(); });
    });
}

namespace {

const char* const WithoutButtonsProperty = "tamblox_captionWithoutButtons";

// Under X11 Qt's hints leave every window function allowed, and some window
// managers (openbox) give a utility window minimise and maximise buttons
// whatever the hints say. So this sets on the native window: Motif hints
// that allow moving (and minimising, while the program minimises itself),
// with a caption and a border, and the window type of a toolbar, which such
// window managers never minimise or maximise, with that of a utility window
// after it for the others. A window manager takes the changes as they come.
void SetCaptionHints(QWidget* window, bool minimisable)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    auto atom = [connection](const char* name) { return Atom(connection, name); };
    constexpr std::uint32_t MotifFunctions = 1, MotifDecorations = 2;
    constexpr std::uint32_t MotifMove = 4, MotifMinimise = 8;
    constexpr std::uint32_t MotifBorder = 2, MotifTitle = 8;
    const std::uint32_t motif[5] = {MotifFunctions | MotifDecorations, MotifMove | (minimisable ? MotifMinimise : 0),
                                    MotifBorder | MotifTitle, 0, 0};
    const xcb_atom_t motifAtom = atom("_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifAtom, motifAtom, 32, 5, motif);
    const xcb_atom_t toolbar = atom("_NET_WM_WINDOW_TYPE_TOOLBAR");
    const xcb_atom_t utility = atom("_NET_WM_WINDOW_TYPE_UTILITY");
    const xcb_atom_t types[2] = {toolbar, utility};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        minimisable ? 1 : 2, minimisable ? &utility : types);
    xcb_flush(connection);
}

bool WithoutButtons(const QWidget* window) { return window->property(WithoutButtonsProperty).toBool(); }

} // namespace

void UseCaptionWithoutButtons(QWidget* window)
{
    // No close, minimise or maximise hint: with the customize hint Qt asks
    // for a caption and a border only.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setProperty(WithoutButtonsProperty, true);
    SetCaptionHints(window, false);
}

void MinimiseWindow(QWidget* window)
{
    // A window without buttons may be minimised by the program, never by
    // the user.
    if (WithoutButtons(window))
        SetCaptionHints(window, true);
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void RestoreWindow(QWidget* window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (WithoutButtons(window))
        SetCaptionHints(window, false);
}

std::string PlatformForPlacedWindows(const std::function<const char*(const char*)>& environment)
{
    auto set = [&](const char* name) {
        const char* value = environment(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM"))
        return {};
    const char* session = environment("XDG_SESSION_TYPE");
    const bool wayland = set("WAYLAND_DISPLAY") || (session && std::string(session) == "wayland");
    if (wayland && set("DISPLAY"))
        return "xcb";
    return {};
}

} // namespace tamblox
