/*
 * Handles an unambiguous accelerator with click(); one shared by several widgets goes on to
 * QPushButton, which focuses without pressing.
 */
#include "controls/bitbtn.h"

#include <QShortcutEvent>

BitBtn::BitBtn(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

bool BitBtn::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (!shortcut->isAmbiguous()) {
            click();
            return true;
        }
    }
    return QPushButton::event(event);
}
