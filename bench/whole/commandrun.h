#pragma once

// The window commands a heavy user gives, timed in a program with many
// windows open: shared by the bare baseline and the helper loaded into the
// real program. Each command starts with its input (a menu command, a key, a
// click) and ends when the event loop has nothing left to do, the repaints
// included. Prints one line per command: "command NAME ms", and lines
// "info WHAT N" about the state the commands found.
//
// With KV_BENCH_COMMANDS=1, after the scale run.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRect>
#include <QScreen>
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

// A menu command as a user gives it: the menu open with the item
// highlighted, then the key on the item, timed from the key to the last
// repaint, the menu's closing included.
inline void timeMenuKey(const char *name, QMainWindow *window, const char *menuName,
                        const char *item)
{
    auto *menu = window->findChild<QMenu *>(QLatin1String(menuName));
    auto *action = window->findChild<QAction *>(QLatin1String(item));
    if (!menu || !action)
        return;
    // The pointer out of the way: over the menu it would highlight another
    // item.
    const QRect screen = window->screen()->geometry();
    QCursor::setPos(screen.bottomRight());
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    settle();
    menu->setActiveAction(action);
    settle();
    time(name, [menu, action] {
        if (menu->activeAction() != action)
            std::printf("error the menu item is not the highlighted one\n");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
    });
    menu->hide();
}

// Where each icon is.
inline QList<QRect> iconPlaces(QMdiArea *area)
{
    QList<QRect> places;
    for (QMdiSubWindow *frame : area->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->isMinimized())
            places.append(frame->geometry());
    }
    return places;
}

inline int moved(const QList<QRect> &before, const QList<QRect> &after)
{
    int count = 0;
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i)
        count += before.at(i) != after.at(i) ? 1 : 0;
    return count;
}

inline void run(QMainWindow *window)
{
    auto *area = window->findChild<QMdiArea *>();
    if (!area)
        return;
    // Both programs' workspaces of one size, whatever their own first size.
    window->resize(640, 480);
    settle();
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
    timeMenuKey("minimize-all", window, "Window1", "WindowMinimizeItem");
    std::printf("info minimized %d\n", int(iconPlaces(area).size()));
    // The workspace lines its icons up along its bottom as it minimises each
    // window, and again whenever its viewport changes size: Arrange Icons has
    // work only once the user has moved icons about. Here the icons swap
    // places, the first with the last and so on: they cover what they
    // covered before, so no scroll bar comes or goes and the workspace leaves
    // them where they are.
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *frame : area->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->isMinimized())
            icons.append(frame);
    }
    const QList<QRect> lined = iconPlaces(area);
    for (qsizetype i = 0; i < icons.size(); ++i)
        icons.at(i)->move(lined.at(icons.size() - 1 - i).topLeft());
    settle();
    const QList<QRect> before = iconPlaces(area);
    time("arrange-icons", [window] { trigger(window, "WindowArrangeItem"); });
    std::printf("info arrange-icons-moved %d\n", moved(before, iconPlaces(area)));
    std::printf("commands done\n");
    std::fflush(stdout);
}

} // namespace CommandRun
