/*
 * Defines the shared variables once; numbers start at 0 and texts empty.
 */
#include "state/mainstate.h"

namespace Main {

int ActiveReminderCount = 0;
QByteArray ReminderMessage;
QByteArray ReminderTime;
QString TimeDisplayFormat;
int SplashSetting = 0;
int SecondsSetting = 0;
QString BrowserName;
QString BrowserPath;
int SplashPending = 0;

} // namespace Main
