/*
 * Defines the shared variables with their starting values, and reset() puts the same values back,
 * so a variable added here needs its line there too.
 */
#include "mainstate.h"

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

void reset()
{
    ActiveReminderCount = 0;
    ReminderMessage.clear();
    ReminderTime.clear();
    TimeDisplayFormat.clear();
    SplashSetting = 0;
    SecondsSetting = 0;
    BrowserName.clear();
    BrowserPath.clear();
    SplashPending = 0;
}

} // namespace Main
