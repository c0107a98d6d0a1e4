#pragma once

// Which monitor a window opens on when the desktop has several. Windows that
// belong to the main window (dialogs, message boxes, the splash screen) open
// on the main window's monitor; a window that comes by itself (the reminder
// notice) opens where the user works now. With one monitor each is that one.

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QSize;
class QWindow;

class Monitors final
{
public:
    Monitors() = delete;

    // The monitor that holds the main window's middle; the primary one while
    // there is no main window shown.
    static QScreen *ofMainWindow();
    // The monitor of the program's focused window, or else of the pointer
    // (the user works in another program), or else the main window's.
    static QScreen *whereUserWorks();

    // The top left at which a frame of that size stands in the middle of the
    // monitor, never above or left of it.
    static QPoint centred(const QScreen *screen, const QSize &frame);

    // The frame the window manager put around a window, or none while it is
    // not known. Qt can report a frame smaller than the window it holds
    // while a window manager is still building it (1 x 1 px under kwin):
    // that is none yet.
    static QMargins frameOf(const QWindow *window);
    // The frame a new window can expect: the one around the main window.
    static QMargins expectedFrame();
};
