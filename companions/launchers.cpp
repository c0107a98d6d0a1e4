#include "companions/launchers.h"

#include "io/process.h"
#include "io/systemdirs.h"

#include <QDir>

namespace Launchers {

QString helpCommandLine(const QString &browserPath, const QString &windowsDirectory)
{
    // The page joins the folder with the platform's own separator; a folder
    // with blanks in it (an install under "My Programs") is quoted, or the
    // browser would get the page's path in pieces. Browser path and folder
    // are otherwise taken as they are, and a line longer than the classic 79
    // characters is passed whole, up to the longest line a program can be
    // started with.
    const QString page = windowsDirectory + QDir::separator() + HelpPageName;
    return browserPath + QLatin1Char(' ') + Process::quoteArgument(page);
}

// Both are started and forgotten: whether the program started is not
// examined, and nothing is shown either way.
void startHelp(const QString &browserPath)
{
    static_cast<void>(
        Process::startCommandLine(helpCommandLine(browserPath, SystemDirs::windowsDirectory())));
}

void startGame()
{
    static_cast<void>(Process::startCommandLine(GamePath));
}

} // namespace Launchers
