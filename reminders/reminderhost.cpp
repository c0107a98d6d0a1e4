#include "reminderhost.h"

namespace {
// Process-wide: the main window (MainForm) as reminder windows see it, which
// this library cannot name.
ReminderHost *theHost = nullptr;
} // namespace

ReminderHost *ReminderHost::instance()
{
    return theHost;
}

void ReminderHost::setInstance(ReminderHost *host)
{
    theHost = host;
}
