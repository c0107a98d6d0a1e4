#pragma once

// The discard command of one saved session: what the session manager runs
// once it no longer needs that save. Session managers run it differently:
// some pass the whole argument vector, one runs its first element alone,
// without arguments. So the command is a single program that needs none: a
// small script beside the session's file that removes the file and itself.

#include <QString>
#include <QStringList>

class SessionDiscard
{
public:
    // The script's name for a session file.
    static QString scriptPath(const QString &sessionFile);
    // Writes the script for `sessionFile` and returns the command that runs
    // it; where the script cannot be written, a plain "rm -f -- FILE".
    static QStringList command(const QString &sessionFile);
    // The script's text: a shell script with the two paths quoted.
    static QByteArray script(const QString &sessionFile);
};
