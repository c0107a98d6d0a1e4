#include "application.h"
#include "localetimesettings.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    Application application;
    LocaleTimeSettings::watchSystemChanges(&application);
    createLongLivedForms(application);
    return application.run();
}
