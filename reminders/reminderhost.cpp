#include "reminders/reminderhost.h"

namespace {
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
