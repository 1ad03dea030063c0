// Quorvane - Tamblox - Editor: the level editor program.
#include "editor/uLevel.h"
#include "editor/uMenu.h"
#include "editor/uToolbar.h"
#include "platform/ErrorReport.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane_tamblox_editor"));
    tamblox::SetApplicationTitle(QStringLiteral("Quorvane - Tamblox - Editor"));

    // In this order: the menu window is the main window, and the palette
    // loads its pictures from the level window's directory.
    TformMenu menu;
    TformLevel level({}, &menu);
    TformToolbar toolbar(&menu);
    menu.show();
    const int result = app.exec();
    return result;
}
