#pragma once

// Where a desktop session keeps the program's windows: one file per session
// under $XDG_STATE_HOME/kelvane/ (~/.local/state/kelvane/ without it), named
// after the session's key, written whole or not at all.

#include "core/sessionfile.h"

#include <QString>

class SessionStore
{
public:
    explicit SessionStore(QString folder = defaultFolder());

    static QString defaultFolder();
    // A key names a file in the folder: up to 200 letters, digits, '_', '-'
    // and '.', not starting with '.'.
    static bool validKey(const QString &key);

    QString folder() const { return m_folder; }
    QString filePath(const QString &key) const;

    // Replaces the session's file in one step; Failed when it cannot, and
    // the old file then stays as it was. Every error has a message naming
    // the file.
    IoResult<void> save(const QString &key, const SessionFile::Session &session) const;
    // The session, or why not: Missing, Newer, or Damaged (also for a file
    // that cannot be read or is larger than a session file can be).
    IoResult<SessionFile::Session> load(const QString &key) const;

private:
    QString m_folder;
};
