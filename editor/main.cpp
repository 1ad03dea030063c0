// Quorvane - Tamblox - Editor: the level editor program.
#include "editor/uLevel.h"
#include "editor/uMenu.h"
#include "editor/uToolbar.h"
#include "platform/ErrorReport.h"
#include "platform/Windows.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // The windows stand as one block, which needs window positions: a
    // Wayland compositor does not let a program set them, XWayland does.
    const std::string platform = tamblox::PlatformForPlacedWindows([](const char* name) { return std::getenv(name); });
    if (!platform.empty())
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane_tamblox_editor"));
    tamblox::SetApplicationTitle(QStringLiteral("Quorvane - Tamblox - Editor"));
    tamblox::UseProgramLook(QStringLiteral("org.quorvane.Tamblox.Editor"));

    // In this order: the menu window is the main window, and the palette
    // loads its pictures from the level window's directory.
    TformMenu menu;
    TformLevel level({}, &menu);
    TformToolbar toolbar(&menu);
    menu.show();
    const int result = app.exec();
    return result;
}
