#pragma once

// The two commands that start other programs: the help page in the user's
// browser and the maker's game. Both start and forget; neither reports
// anything when the program cannot start.

#include <QString>

namespace Launchers {

// The game's fixed place, as the program has always had it.
inline const QString GamePath = QStringLiteral("d:\\progra~1\\games\\pindle2.exe");

// The page's name in the data folder.
inline const QString HelpPageName = QStringLiteral("kvne.html");

// The help command line: the browser path as stored, one blank, and the help
// page's path in the given folder.
QString helpCommandLine(const QString &browserPath, const QString &windowsDirectory);

// Help > Help...: starts the browser with the help page.
void startHelp(const QString &browserPath);

// Help > Play FREEWARE Game!: starts the game.
void startGame();

} // namespace Launchers
