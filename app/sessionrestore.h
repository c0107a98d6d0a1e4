#pragma once

// The program in a desktop session that brings it back at the next login
// over the X session management protocol (through Qt's QSessionManager:
// Plasma on X11, Xfce, xsm). Asked to save its state, it writes the open
// reminder windows to the session's file (SessionStore) and gives the
// session manager a restart command that brings them back and a discard
// command that removes the file. Started by that restart command, it opens
// them again, armed ones armed, at the main window's first activation, just
// before the splash screen and the command-line reminder: the rest of the
// start goes on as ever. Without a session manager nothing is saved, and the
// farewell box at the session's end (the close query) stays as it is.

#include "app/sessionstore.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QSessionManager;
class TMainForm;

// The restart command's own arguments, "--restore-session KEY", which come
// before any file name. Taken out of main's argument vector before the
// command line is read; Qt then gets "-session KEY", so it joins the session
// as the client it was.
class RestartArguments
{
public:
    static constexpr const char *Option = "--restore-session";

    RestartArguments(int &argc, char **argv);

    // The session's key; empty for a start that is no restart.
    QString key() const { return QString::fromLatin1(m_key); }
    // The arguments for Qt, from the ones the command line left it.
    char **qtArguments(int &qtArgc, char **argv);

private:
    QByteArray m_key;
    QByteArray m_sessionOption = "-session";
    std::array<char *, 4> m_qtArgv{};
};

class SessionRestore : public QObject
{
public:
    // A restoreKey names the session whose windows come back; empty: none.
    SessionRestore(TMainForm *mainForm, const QString &restoreKey,
                   SessionStore store = SessionStore());

private:
    void saveState(QSessionManager &manager);
    void restore();

    QPointer<TMainForm> m_mainForm;
    QString m_restoreKey;
    SessionStore m_store;
    QMetaObject::Connection m_firstActivation;
};
