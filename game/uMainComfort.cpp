// The game window's comforts beyond play: the help window beside it and
// the window's zoom.
#include "game/uMain.h"

#include "platform/Dialogs.h"
#include "platform/Wait.h"

#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace tamblox;

void TformMain::actionHelpWindowExecute()
{
    // A window of its own (no parent): its keys are its own, Escape closes it.
    if (!helpWindow) {
        helpWindow = new HelpWindow(AppDir, UserRecordsDirectory(), nullptr);
        // Beside the game, on the side with more room, narrower where the
        // room is short (a text that wraps); over it only where the screen
        // has no room of that width beside it.
        const QRect area = FreeScreenArea();
        const QRect game = frameGeometry();
        const QSize frame = game.size() - size(); // the window manager's, as the game's
        constexpr int Gap = 8, NarrowestHelp = 320;
        const int right = area.right() - game.right() - Gap, left = game.left() - area.left() - Gap;
        const int room = std::max(right, left);
        if (area.isValid() && room >= NarrowestHelp + frame.width()) {
            const int outer = std::min(room, helpWindow->width() + frame.width());
            helpWindow->resize(outer - frame.width(), helpWindow->height());
            const int x = right >= left ? game.right() + 1 + Gap : game.left() - Gap - outer;
            const int y = std::clamp(game.top(), area.top(), std::max(area.top(), area.bottom() + 1 - helpWindow->height() - frame.height()));
            helpWindow->move(x, y);
        }
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

QRect TformMain::FreeScreenArea() const
{
    return ScreenArea ? ScreenArea() : screen() ? screen()->availableGeometry() : QRect();
}

void TformMain::ZoomTo(int zoom)
{
    if (Mode != Menu || zoom == Settings.zoom || UserRecordsDirectory().empty())
        return;
    // Only a zoom whose window fits the screen: the window's content grows
    // with the zoom, its frame stays.
    const QRect area = FreeScreenArea();
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted(width() * zoom / startedZoom_ + frame.width(), height() * zoom / startedZoom_ + frame.height());
    if (area.isValid() && (wanted.width() > area.width() || wanted.height() > area.height())) {
        const double pixels = devicePixelRatioF();
        Dialogs().Inform(QStringLiteral("Zoom %1 does not fit on this screen: the window would be %2 by %3 pixels, "
                                        "and the screen has room for %4 by %5. The zoom stays as it is.")
                             .arg(zoom)
                             .arg(qRound(wanted.width() * pixels))
                             .arg(qRound(wanted.height() * pixels))
                             .arg(qRound(area.width() * pixels))
                             .arg(qRound(area.height() * pixels)));
        return;
    }
    // A win still being recorded is waited for: the start anew would end it.
    for (int waited = 0; RecordsBusy() && waited < ZoomWaitForRecords; waited += 50)
        WaitPumping(50);
    if (RecordsBusy()) {
        Dialogs().Inform(QStringLiteral("Your last win is still being recorded: another game is writing the records "
                                        "just now. The zoom stays as it is; try again in a moment."));
        return;
    }
    // A zoom that cannot be kept is said (the error report) and not taken.
    PlayerSettings chosen = Settings;
    chosen.zoom = zoom;
    WritePlayerSettings(UserRecordsDirectory(), chosen);
    Settings = chosen;
    if (StartAnew)
        StartAnew();
}

namespace tamblox {

void UsePlayersZoom()
{
    const char* base = std::getenv("QUORVANE_TAMBLOX_BASE_SCALE");
    if (!base) {
        const char* desktop = std::getenv("QT_SCALE_FACTOR");
        ::setenv("QUORVANE_TAMBLOX_BASE_SCALE", desktop && *desktop ? desktop : "1", 1);
        base = std::getenv("QUORVANE_TAMBLOX_BASE_SCALE");
    }
    const double scale = std::atof(base) > 0 ? std::atof(base) : 1.0;
    const int zoom = tamblox::ReadPlayerSettings(tamblox::UserRecordsDirectory()).zoom;
    // Set every time: a start anew at zoom 1 must not keep the factor of
    // the run before it.
    if (zoom > 1 || scale != 1.0)
        ::setenv("QT_SCALE_FACTOR", std::to_string(scale * zoom).c_str(), 1);
    else
        ::unsetenv("QT_SCALE_FACTOR");
}

} // namespace tamblox
