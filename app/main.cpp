#include "application.h"
#include "commandline.h"
#include "localetimesettings.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // Qt sees the program's name only: every argument is a reminder file.
    int qtArgc = CommandLine::take(argc, argv);
    QApplication qtApplication(qtArgc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    Application application;
    LocaleTimeSettings::watchSystemChanges(&application);
    createLongLivedForms(application);
    return application.run();
}
