#include "application.h"
#include "localetimesettings.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Application application;
    LocaleTimeSettings::watchSystemChanges(&application);
    createLongLivedForms(application);
    return application.run();
}
