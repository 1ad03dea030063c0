#include "platform/Windows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace tamblox {

namespace {

// How long to wait for a frame that may never come (no window manager).
constexpr int FrameWaitLimit = 300; // milliseconds
constexpr int FramePollInterval = 10;

bool FramesWindows() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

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

void CentreWhenShown(QWidget* window)
{
    // A first guess from the size the window asks for; a message box sizes
    // itself only as it is shown, and a frame comes later still.
    window->adjustSize();
    CentreOnScreen(window);
    QPointer<QWidget> target(window);
    WhenFramed({window}, [target] {
        if (target)
            CentreOnScreen(target);
    });
}

void UseCaptionWithoutButtons(QWidget* window)
{
    // No close, minimise or maximise hint: with the customize hint Qt asks
    // the window manager for a title and a border only.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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
