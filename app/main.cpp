/*
 * Starts the program: the argument vector is cut down in steps, then Qt starts, then the forms are
 * created, and last come the helpers that need the main window.
 */
#include "app/displayplatform.h"
#include "app/firstactivationfallback.h"
#include "app/sessionrestore.h"
#include "app/startup.h"
#include "classic/application.h"
#include "core/localetimesettings.h"
#include "io/commandline.h"
#include "mainwin/mainform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // Qt sees the program's name only: every argument is a reminder file,
    // after a desktop session's restart command's own two.
    RestartArguments restart(argc, argv);
    int qtArgc = CommandLine::take(argc, argv);
    // May point into restart's own array, which QApplication goes on using, so restart has to
    // outlive it.
    char **qtArgv = restart.qtArguments(qtArgc, argv);
    // Has to stand before QApplication, whose constructor reads QT_QPA_PLATFORM.
    const DisplayPlatform::Request platform;
    QApplication qtApplication(qtArgc, qtArgv);
    platform.qtStarted(QGuiApplication::platformName().toStdString());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    Application application;
    LocaleTimeSettings::watchSystemChanges(&application);
    createLongLivedForms(application);
    FirstActivationFallback firstActivation(application.mainForm());
    SessionRestore session(MainForm, restart.key());
    return application.run();
}
