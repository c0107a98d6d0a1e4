#include "app/sessionrestore.h"

#include "app/sessiondiscard.h"
#include "app/sessionpruning.h"
#include "classic/dispatcher.h"
#include "classic/screen.h"
#include "core/ansitext.h"
#include "core/warningtext.h"
#include "mainwin/mainform.h"
#include "reminders/mdichild.h"
#include "time/clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Warnings quote session names and file paths, which come from outside: the
// line is made safe for the terminal and cut whole.
void warn(const QString &message)
{
    std::fprintf(stderr, "kelvane: %s\n",
                 WarningText::printable(message, WarningText::LineShown).toLocal8Bit().constData());
}

} // namespace

RestartArguments::RestartArguments(int &argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], Option) != 0)
        return;
    m_key = argv[2];
    // The rest moves up, the closing null pointer with it.
    for (int i = 3; i <= argc; ++i)
        argv[i - 2] = argv[i];
    argc -= 2;
}

char **RestartArguments::qtArguments(int &qtArgc, char **argv)
{
    if (m_key.isEmpty() || qtArgc < 1)
        return argv;
    m_qtArgv = {argv[0], m_sessionOption.data(), m_key.data(), nullptr};
    qtArgc = 3;
    return m_qtArgv.data();
}

SessionRestore::SessionRestore(TMainForm *mainForm, const QString &restoreKey, SessionStore store)
    : m_mainForm(mainForm), m_restoreKey(restoreKey), m_store(std::move(store))
{
    Dispatcher::connect(qGuiApp, &QGuiApplication::saveStateRequest, this,
                        [this](QSessionManager &manager) { saveState(manager); });
    Screen *screen = Screen::instance();
    if (m_restoreKey.isEmpty() || !screen)
        return;
    // Inside the first activation, before the main window's own handler:
    // the windows are back before the splash screen shows.
    m_firstActivation = Dispatcher::connect(screen, &Screen::activeFormChanged, this, [this] {
        Screen *screen = Screen::instance();
        if (!m_mainForm || screen->activeForm() != m_mainForm)
            return;
        disconnect(m_firstActivation);
        restore();
    });
}

void SessionRestore::saveState(QSessionManager &manager)
{
    // Qt's own pair of names for this save of the session: its client id
    // and a key new at every save.
    const QString key = manager.sessionId() + QLatin1Char('_') + manager.sessionKey();
    if (!m_mainForm)
        return;
    if (!SessionStore::validKey(key)) {
        // Qt's own restart command would hand the name back as "-session
        // NAME", which the next start takes for a reminder file: the session
        // brings the program back as a plain start instead.
        manager.setRestartCommand({QCoreApplication::applicationFilePath()});
        manager.setDiscardCommand({});
        warn(
            QStringLiteral("the session's name \"%1\" cannot name a file: nothing saved").arg(key));
        return;
    }
    SessionFile::Session session;
    session.savedAtUtcSecond = Clock::instance().msecsSinceEpoch() / 1000;
    for (TMDIChild *window : m_mainForm->reminderWindows()) {
        session.windows.push_back(SessionFile::Window{window->caption().toUtf8(),
                                                      window->messageBytes(), window->timeBytes(),
                                                      window->armed()});
    }
    if (const IoResult<void> saved = m_store.save(key, session); !saved)
        warn(saved.error().message);
    SessionPruning::removeOutdated(m_store.folder(), manager.sessionId(), key);
    manager.setRestartCommand(
        {QCoreApplication::applicationFilePath(), QLatin1String(RestartArguments::Option), key});
    manager.setDiscardCommand(SessionDiscard::command(m_store.filePath(key)));
}

void SessionRestore::restore()
{
    if (!SessionStore::validKey(m_restoreKey)) {
        warn(QStringLiteral("the session's name \"%1\" names no file: a normal start")
                 .arg(m_restoreKey));
        return;
    }
    const IoResult<SessionFile::Session> loaded = m_store.load(m_restoreKey);
    if (!loaded) {
        warn(loaded.error().message + QStringLiteral(": a normal start"));
        return;
    }
    const SessionFile::Session &session = *loaded;
    // Saved most recently active first: the last one opened is the active one.
    for (auto it = session.windows.rbegin(); it != session.windows.rend(); ++it) {
        auto *window = new TMDIChild();
        window->setCaption(AnsiText::fromBytes(it->caption));
        // Only the last one opened is activated.
        if (std::next(it) == session.windows.rend())
            m_mainForm->adoptReminderWindow(window);
        else
            m_mainForm->adoptInactiveReminderWindow(window);
        window->loadReminder(AnsiText::fromBytes(it->message), it->time);
        // A window that cannot be armed is reported; the others still come.
        if (it->armed)
            Dispatcher::run([&] { window->armSince(session.savedAtUtcSecond); });
    }
}
