/*
 * Disables the visible, enabled top-level windows and remembers just those, so release() leaves
 * alone a window that was disabled beforehand.
 */
#include "windowdisabler.h"

#include <QApplication>

WindowDisabler::WindowDisabler(const QWidget *except)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == except || !window->isVisible() || !window->isEnabled())
            continue;
        if (window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        window->setEnabled(false);
        m_disabled.append(window);
    }
}

WindowDisabler::~WindowDisabler()
{
    release();
}

void WindowDisabler::release()
{
    for (const QPointer<QWidget> &window : std::as_const(m_disabled)) {
        if (window)
            window->setEnabled(true);
    }
    // The destructor calls release() again; with the list emptied, that second call enables
    // nothing.
    m_disabled.clear();
}
