#pragma once

// Starting other programs (the browser, the game) the way the classic call
// does: one command line, split into the program and its arguments by the
// Windows rules, started directly (never through a shell) and forgotten. No
// handle is kept and no child is left behind as a zombie.

#include <QString>
#include <QStringList>

#include "core/ioresult.h"

namespace Process {

// Quotes an argument, when it needs it, so that the splitting below gives it
// back unchanged.
QString quoteArgument(const QString &argument);

// The program file a name stands for: a name holding "/" as it is (from the
// current folder when relative), a bare name looked up in PATH's absolute
// folders only, never in the current folder. A name holding a backslash or a
// colon is a path of the classic system and names nothing here. Empty when
// it names no executable file.
QString findProgram(const QString &name);

// Starts the program a command line names with the rest of the line as its
// arguments, and forgets it. The line splits the Windows way: blanks (spaces,
// tabs) separate, double quotes group; the program name ends at the first
// blank or, when it starts with a quote, at the next quote. In the arguments
// "" inside quotes is a literal quote, 2n backslashes before a quote give n
// backslashes and a grouping quote, 2n+1 give n backslashes and a literal
// quote; other backslashes are plain characters. An unquoted program name
// with blanks in it is found as the system does: the shortest run of words
// that names a program. A line that is empty or longer than
// MaxCommandLineLength starts nothing (Refused); a line whose program is not
// found, neither (Missing). Callers of the classic call ignore the result.
IoResult<void> startCommandLine(const QString &commandLine);

// The longest command line the classic system takes, in characters. Linux
// takes one as long with room to spare (its bound is 128 KiB for one
// argument, a quarter of the stack limit, usually 2 MiB, for all of them), so
// a line the classic system starts a program with starts it here too.
constexpr qsizetype MaxCommandLineLength = 32767;

// What starts a program from its argument vector (argv[0] first, the
// program's name or path), without a shell, and forgets it: the real one
// finds the program and starts it detached (Missing when there is none,
// Refused when the system does not start it). Tests install one that records
// instead.
class Launcher
{
public:
    virtual ~Launcher() = default;
    virtual IoResult<void> start(const QStringList &argv);
};
Launcher &launcher();
// Installs a launcher; nullptr goes back to the real one. Not owned.
void setLauncher(Launcher *launcher);

} // namespace Process
