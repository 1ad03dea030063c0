// Quorvane - Tamblox: the game program.
#include "platform/ErrorReport.h"
#include "game/uMain.h"
#include "platform/Windows.h"

#include "records/PlayerSettings.h"
#include "records/RecordBook.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The player's zoom multiplies the desktop's own scale (QT_SCALE_FACTOR as
// the program was first started with, kept for a start anew).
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

} // namespace

int main(int argc, char* argv[])
{
    UsePlayersZoom();
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Quorvane - Tamblox");
    QApplication::setApplicationName(QStringLiteral("quorvane_tamblox"));
    tamblox::SetApplicationTitle(title);
    tamblox::UseProgramLook(QStringLiteral("org.quorvane.Tamblox"));

    // The raw bytes of the arguments: a level path need not be valid UTF-8.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    TformMain formMain(std::move(arguments));
    // A new zoom takes effect at the start: the program starts anew, with
    // the same command line, in place of this one.
    formMain.StartAnew = [argv] { ::execv("/proc/self/exe", argv); };
    formMain.show();
    // The keyboard at once, with a window manager or without one.
    formMain.activateWindow();
    return app.exec();
}
