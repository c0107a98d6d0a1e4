/*
 * Keeps the current hint in step with the mouse and the menus, and passes its text to the
 * callback. An event filter on the application sees pointer events for any widget and schedules
 * one delayed look at what lies under the pointer. Menus report their hovered items directly, and
 * while one is open the delayed look leaves the hint alone. The filter watches without consuming
 * events.
 */
#include "classic/hinttracker.h"

#include "classic/dispatcher.h"
#include "classic/hint.h"
#include "look/classicmenustyle.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

HintTracker::HintTracker(std::function<void(const QString &)> setHint)
    : m_setHint(std::move(setHint))
{
    qApp->installEventFilter(this);
}

HintTracker::~HintTracker()
{
    qApp->removeEventFilter(this);
}

void HintTracker::trackMenuBar(QMenuBar *menuBar)
{
    Dispatcher::connect(menuBar, &QMenuBar::hovered, this,
                        [this](QAction *action) { onActionHovered(action); });
    // One style for the bar's menus, made after them so it outlives them.
    auto *style = new ClassicMenuStyle(menuBar);
    // Covers the menus that the bar holds at this moment, so the bar must be filled before this
    // call.
    const QList<QAction *> actions = menuBar->actions();
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            menu->setStyle(style);
            trackMenu(menu);
        }
    }
}

void HintTracker::trackMenu(QMenu *menu)
{
    Dispatcher::connect(menu, &QMenu::hovered, this,
                        [this](QAction *action) { onActionHovered(action); });
    Dispatcher::connect(menu, &QMenu::aboutToShow, this, [this] { m_menuOpen = true; });
    Dispatcher::connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        m_setHint(QString());
    });
}

void HintTracker::onActionHovered(QAction *action)
{
    m_setHint(Hint::longPart(Hint::of(action)));
}

void HintTracker::updateFromPointer()
{
    // Cleared before the early return and before the callback, which may throw: left set, it would
    // block later updates.
    m_updateScheduled = false;
    if (m_menuOpen || QApplication::activePopupWidget())
        return;
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    m_setHint(Hint::longPartUnder(under));
}

void HintTracker::schedulePointerUpdate()
{
    if (m_updateScheduled)
        return;
    // Ten mouse moves in a row before the timer fires lead to one update, which reads the
    // pointer's place at that time.
    m_updateScheduled = true;
    // When the program has no message to process.
    QTimer::singleShot(0, this, [this] { Dispatcher::run([this] { updateFromPointer(); }); });
}

bool HintTracker::eventFilter(QObject *watched, QEvent *event)
{
    // A menu without our style highlights no disabled item, yet its hint
    // must show: look at the item under the pointer directly.
    if (event->type() == QEvent::MouseMove) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // The position is relative to the menu, as actionAt() needs. Between items there is no
            // action and the last hint stays.
            if (QAction *action = menu->actionAt(move->position().toPoint()))
                onActionHovered(action);
            return QObject::eventFilter(watched, event);
        }
    }
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
        schedulePointerUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
