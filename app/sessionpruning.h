#pragma once

// Keeps a client's session files bounded. Every save of a desktop session
// writes a file of its own (the session's key changes at each save), and the
// session manager is to run the discard command of a save it no longer needs;
// not every one does. So at each save the program itself removes its older
// files of the same client, but for the newest one before this save: the
// session manager may still hold that one until it has stored this save.

#include <QString>

class SessionPruning
{
public:
    // Removes the client's files in `folder` named "session-" + clientId +
    // "_" + Qt's save key (seconds "_" microseconds), except `keptKey`'s and
    // the newest other one. Files of other clients, and names that are no
    // save key, stay.
    static void removeOutdated(const QString &folder, const QString &clientId,
                               const QString &keptKey);
};
