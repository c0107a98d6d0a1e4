#include "classic/windowdisabler.h"

#include <QApplication>
#include <QEvent>

namespace {

// Stands between the disabled windows and the window manager: swallows its
// close requests (the program's own closes go through) and passes an
// activation of a disabled window on to the window shown over it, so the
// keyboard never ends up in a window that takes no input.
class DisabledWindowGuard : public QObject
{
public:
    explicit DisabledWindowGuard(const QWidget *shown) : m_shown(const_cast<QWidget *>(shown)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::WindowActivate && m_shown) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_shown && m_shown->isVisible())
                        m_shown->activateWindow();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_shown;
};

} // namespace

WindowDisabler::WindowDisabler(const QWidget *except)
    : m_guard(std::make_unique<DisabledWindowGuard>(except))
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == except || !window->isVisible() || !window->isEnabled())
            continue;
        if (window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        QWidget *focus = window->focusWidget();
        window->installEventFilter(m_guard.get());
        window->setEnabled(false);
        m_disabled.append(Disabled{window, focus});
    }
}

WindowDisabler::~WindowDisabler()
{
    release();
}

void WindowDisabler::release()
{
    for (const Disabled &disabled : std::as_const(m_disabled)) {
        QWidget *window = disabled.window;
        if (!window)
            continue;
        window->removeEventFilter(m_guard.get());
        window->setEnabled(true);
        // Given back before the window is active again, so its activation
        // brings the focus here rather than to its first control.
        QWidget *focus = disabled.focus;
        if (focus && focus->window() == window && focus->isEnabled() && focus->isVisible() &&
            window->focusWidget() != focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_disabled.clear();
}
