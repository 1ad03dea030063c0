#include "platform/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tamblox {

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitPumping(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // The event loop sleeps in the system's wait until an event or the timer
    // arrives. A modal box started by a handler runs its own loop; the timer
    // still fires in it and ends this loop once the box has closed.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tamblox
