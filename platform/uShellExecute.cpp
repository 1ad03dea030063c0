#include "platform/uShellExecute.h"

#include "platform/FileText.h"
#include "platform/Wait.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <ctime>

namespace tamblox {

int ShellExecuteAndWait(const std::string& verb, const std::string& file, const std::vector<std::string>& parameters,
                        const std::string& directory, std::uint16_t showCommand, bool wait)
{
    (void)showCommand;
    if (verb != "open")
        return -1;
    QStringList arguments;
    for (const std::string& parameter : parameters)
        arguments << FromLocalPath(parameter);

    if (!wait)
        return QProcess::startDetached(FromLocalPath(file), arguments, FromLocalPath(directory)) ? 0 : -1;

    QProcess process;
    // The program's output goes where ours goes, so a talkative program can
    // never block on a full pipe that nobody reads.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(FromLocalPath(directory));
    process.start(FromLocalPath(file), arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return -1;
    // The first slice comes before any event is handled.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        ProcessMessages();
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return process.error() == QProcess::Crashed && process.exitCode() > 0 ? 128 + process.exitCode() : -1;
    return process.exitCode();
}

std::uint32_t GetTickCount()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1'000'000u;
    return static_cast<std::uint32_t>(ms);
}

namespace {

// The window that had the keyboard when the application was minimised.
QPointer<QWidget> activeBeforeMinimised;

} // namespace

void MinimiseApplication()
{
    activeBeforeMinimised = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip
            && !window->isModal())
            MinimiseWindow(window);
}

void RestoreApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        // A window manager may have restored some already (with the
        // window they belong to): each gets its hints back all the same.
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip
            && !window->isModal())
            RestoreWindow(window);
    // The keyboard back where it was (no window manager gives it back).
    if (activeBeforeMinimised && activeBeforeMinimised->isVisible())
        activeBeforeMinimised->activateWindow();
}

} // namespace tamblox
