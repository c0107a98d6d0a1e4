#include "classic/monitors.h"

#include "classic/application.h"
#include "classic/form.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
// The monitor that holds a window's middle: the window's own screen may lag
// behind a move until the window system reports it.
QScreen *screenOf(const QWidget *window)
{
    if (!window || !window->isVisible())
        return nullptr;
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}
} // namespace

QScreen *Monitors::ofMainWindow()
{
    const Application *application = Application::instance();
    if (QScreen *screen = screenOf(application ? application->mainForm() : nullptr))
        return screen;
    return QGuiApplication::primaryScreen();
}

QScreen *Monitors::whereUserWorks()
{
    if (const QWindow *focused = QGuiApplication::focusWindow()) {
        if (QScreen *screen = QGuiApplication::screenAt(focused->frameGeometry().center()))
            return screen;
    }
    // Where the window system does not tell the pointer's place outside the
    // program's windows, it is the last place the program saw it: that
    // monitor is still the best guess.
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return ofMainWindow();
}

QPoint Monitors::centred(const QScreen *screen, const QSize &frame)
{
    if (!screen)
        return QPoint(0, 0);
    const QRect area = screen->geometry();
    const int left = std::max(0, (area.width() - frame.width()) / 2);
    const int top = std::max(0, (area.height() - frame.height()) / 2);
    return area.topLeft() + QPoint(left, top);
}

QMargins Monitors::frameOf(const QWindow *window)
{
    const QMargins margins = window ? window->frameMargins() : QMargins();
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

QMargins Monitors::expectedFrame()
{
    const Application *application = Application::instance();
    const Form *main = application ? application->mainForm() : nullptr;
    if (!main || !main->isVisible())
        return QMargins();
    return frameOf(main->windowHandle());
}
