/*
 * Builds the command that deletes a saved session's file, writing a script beside it on the way.
 * If the script cannot be written or made executable, the caller gets a plain rm command instead.
 */
#include "app/sessiondiscard.h"

#include "core/textfile.h"

#include <QFile>

namespace {

// One argument for the shell whatever it holds: in single quotes, each
// single quote of its own closed, escaped and opened again.
QByteArray shellQuoted(const QString &text)
{
    QByteArray quoted = text.toLocal8Bit();
    // For example, it's comes out as 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

QString SessionDiscard::scriptPath(const QString &sessionFile)
{
    return sessionFile + QStringLiteral(".discard");
}

QByteArray SessionDiscard::script(const QString &sessionFile)
{
    // With exec, rm takes the shell's place, so no shell is still reading the script when it is
    // deleted.
    return "#!/bin/sh\n"
           "# Run by the desktop's session manager once it no longer needs this save.\n"
           "exec rm -f -- " +
           shellQuoted(sessionFile) + ' ' + shellQuoted(scriptPath(sessionFile)) + '\n';
}

QStringList SessionDiscard::command(const QString &sessionFile)
{
    const QStringList plain = {QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("--"),
                               sessionFile};
    const IoResult<void> written = TextFile::replaceWhole(
        scriptPath(sessionFile), [&](TextFile &file) { file.write(script(sessionFile)); });
    if (!written)
        return plain;
    if (!QFile::setPermissions(scriptPath(sessionFile),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        // The plain command names the session file alone, so a script left here would stay behind.
        QFile::remove(scriptPath(sessionFile));
        return plain;
    }
    return {scriptPath(sessionFile)};
}
