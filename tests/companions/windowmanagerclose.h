#pragma once

// The close that a window manager sends (the title bar's close button, its
// close key): a spontaneous close event through the window, as the platform
// delivers it. QWindow::close() would count as the program's own close.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// The name the event class lets mark an event as coming from the system.
class QSpontaneKeyEvent
{
public:
    static void setSpontaneous(QEvent *event) { event->setSpontaneous(); }
};

inline void closeFromWindowManager(QWidget *window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // notify(), unlike sendEvent(), keeps the event spontaneous.
    QCoreApplication::instance()->notify(window->windowHandle(), &close);
}
