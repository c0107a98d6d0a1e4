#pragma once

// The window commands a heavy user gives, timed in a program with many
// windows open: shared by the bare baseline and the helper loaded into the
// real program. Each command starts with its input (a menu command, a key, a
// click) and ends when the event loop has nothing left to do, the repaints
// included. Prints one line per command: "command NAME ms".
//
// With KV_BENCH_COMMANDS=1, after the scale run.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <cstdio>
#include <functional>

namespace CommandRun {

inline bool requested()
{
    return qEnvironmentVariableIntValue("KV_BENCH_COMMANDS") == 1;
}

inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

inline void time(const char *name, const std::function<void()> &command)
{
    settle();
    QElapsedTimer elapsed;
    elapsed.start();
    command();
    settle();
    std::printf("command %s %.1f\n", name, elapsed.nsecsElapsed() / 1e6);
    std::fflush(stdout);
}

inline void trigger(QMainWindow *window, const char *action)
{
    if (auto *item = window->findChild<QAction *>(QLatin1String(action)))
        item->trigger();
}

inline void sendKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

// A click into the message field of a window that is not the active one.
inline void clickAnother(QMdiArea *area)
{
    for (QMdiSubWindow *frame : area->subWindowList(QMdiArea::StackingOrder)) {
        if (frame == area->activeSubWindow() || frame->isMinimized() || !frame->isVisible())
            continue;
        auto *field = frame->widget()->findChild<QLineEdit *>();
        if (!field)
            continue;
        // Through the window, as the window system delivers it: the click
        // moves the focus, which activates the window.
        QTest::mouseClick(field, Qt::LeftButton);
        return;
    }
}

inline void run(QMainWindow *window)
{
    auto *area = window->findChild<QMdiArea *>();
    if (!area)
        return;
    time("click", [area] { clickAnother(area); });
    time("ctrl-f6", [] { sendKey(Qt::Key_F6, Qt::ControlModifier); });
    time("window-menu", [window] {
        if (auto *menu = window->findChild<QMenu *>(QStringLiteral("Window1"))) {
            menu->popup(window->mapToGlobal(QPoint(40, 40)));
            settle();
            menu->hide();
        }
    });
    time("cascade", [window] { trigger(window, "WindowCascadeItem"); });
    time("tile", [window] { trigger(window, "WindowTileItem"); });
    time("new", [window] { trigger(window, "FileNewItem"); });
    time("close", [window] { trigger(window, "FileCloseItem"); });
    time("minimize-all", [window] { trigger(window, "WindowMinimizeItem"); });
    time("arrange-icons", [window] { trigger(window, "WindowArrangeItem"); });
    std::printf("commands done\n");
    std::fflush(stdout);
}

} // namespace CommandRun
