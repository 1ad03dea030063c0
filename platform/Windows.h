// What every top-level window of both programs shares: the window font, the
// centring on the screen, the wait for the frame a window manager adds, the
// caption buttons asked for, and the display platform the editor runs on.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tamblox {

// The windows' font: "MS Sans Serif" at 8 points, 11 pixels high. Where it is
// missing (every Linux desktop), Liberation Sans stands in: its letters have
// the widths of the Windows sans fonts, so captions fit the same boxes.
QFont WindowFont();

// The look every window, box, tooltip and dialog of a program shares: the
// window font, and the program's icon from the icon theme's files built in
// ("org.quorvane.Tamblox", "org.quorvane.Tamblox.Editor").
void UseProgramLook(const QString& iconName);

// Keeps a window that belongs to a block of the main window's out of the
// task bar and the pager: the block shows one entry. For a window shown: a
// window manager takes it from a message.
void KeepOffTaskbar(QWidget* window);
// Sets it on a window and on every drop-down menu the window owns (menus
// are windows of their own and inherit no font).
void UseWindowFont(QWidget* window);

// Top-left corner that centres a window of the given outer size on a screen:
// (screen - window) / 2 in each direction, never below 0.
QPoint CentredPosition(const QRect& screen, const QSize& windowOuter);
// Moves a top-level window so that its outer rectangle, frame included, is
// centred on the screen it is on.
void CentreOnScreen(QWidget* window);
// Centres a window that is about to be shown, again once it is on the
// screen with its real size, and again when a window manager has given it
// its frame (which comes some time after the window is shown).
void CentreWhenShown(QWidget* window);

// Calls `then` once every window is on the screen and, where a window
// manager frames windows, has its frame; without a window manager no frame
// ever comes, and the wait ends after a short limit.
void WhenFramed(std::vector<QWidget*> windows, std::function<void()> then);

// Asks the window manager for a tool window with a caption bar and no
// caption buttons: no close, minimise or maximise button, no system menu.
void UseCaptionWithoutButtons(QWidget* window);
// Minimises a window and restores it (a window that is not minimised keeps
// its state); a window without caption buttons can be minimised this way, by
// the program, and only while it is minimised.
void MinimiseWindow(QWidget* window);
void RestoreWindow(QWidget* window);

// The display platform a program should ask Qt for, from its environment,
// or empty to leave the choice to Qt: in a Wayland session with an X server
// at hand (XWayland) the X11 platform, where windows can be placed, unless
// the user chose a platform (QT_QPA_PLATFORM).
std::string PlatformForPlacedWindows(const std::function<const char*(const char*)>& environment);

} // namespace tamblox
