#pragma once

// The shared application state: the module-level variables through which the
// windows cooperate. They exist once for the whole run. Texts that travel to
// and from reminder files are bytes in the system's code page.

#include <QByteArray>
#include <QString>

namespace Main {

extern int ActiveReminderCount;

// The transfer slots: a reminder passes through them into and out of a file.
extern QByteArray ReminderMessage;
extern QByteArray ReminderTime;

extern QString TimeDisplayFormat;

// Copies of the settings, read once at start.
extern int SplashSetting;
extern int SecondsSetting;
extern QString BrowserName;
extern QString BrowserPath;

extern int SplashPending;

} // namespace Main
