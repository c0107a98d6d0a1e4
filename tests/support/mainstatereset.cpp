/*
 * Sets the shared values in Main to zero or empty one by one; a value added there needs a line
 * here.
 */
#include "mainstatereset.h"

#include "state/mainstate.h"

void resetMainState()
{
    Main::ActiveReminderCount = 0;
    Main::ReminderMessage.clear();
    Main::ReminderTime.clear();
    Main::TimeDisplayFormat.clear();
    Main::SplashSetting = 0;
    Main::SecondsSetting = 0;
    Main::BrowserName.clear();
    Main::BrowserPath.clear();
    Main::SplashPending = 0;
}
