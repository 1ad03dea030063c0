// Acting on the real modal boxes and dialogs in tests: they run their own
// event loop, so a poller started before acts from inside it.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tamblox {

// Runs `act` on the first visible dialog of the type that shows up (the
// active modal one, or any top-level one), then stops. The poller ends by
// itself; delete it to stop waiting for a dialog that may never come.
template <typename Dialog>
QPointer<QTimer> WhenDialogShows(std::function<void(Dialog*)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<Dialog*>(window); candidate && candidate->isVisible()) {
                    dialog = candidate;
                    break;
                }
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
    return poll;
}

} // namespace tamblox
