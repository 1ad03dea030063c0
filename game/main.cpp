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

int main(int argc, char* argv[])
{
    tamblox::UsePlayersZoom();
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
