/*
 * Reaches the host through the window's top-level widget, by runtime cast.
 */
#include "reminders/reminderhost.h"

#include <QWidget>

// A null window, or a top-level widget of another type, gives null.
ReminderHost *ReminderHost::of(const QWidget *window)
{
    return window ? dynamic_cast<ReminderHost *>(window->window()) : nullptr;
}
