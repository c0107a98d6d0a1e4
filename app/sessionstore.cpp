/*
 * Maps a session key to a file in one folder and moves sessions between that file and memory,
 * leaving the format to SessionFile. Failures leave save() and load() as ESessionFile with the
 * path in the message. filePath() does not check its key, so callers run validKey() first.
 */
#include "sessionstore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString FilePrefix = QStringLiteral("session-");

} // namespace

SessionStore::SessionStore() : SessionStore(defaultFolder())
{
}

SessionStore::SessionStore(QString folder) : m_folder(std::move(folder))
{
}

QString SessionStore::defaultFolder()
{
    // A relative XDG_STATE_HOME is invalid and ignored, as the XDG rules ask.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kelvane");
}

bool SessionStore::validKey(const QString &key)
{
    // With the eight characters of FilePrefix a key makes a name of 208 at most, below the usual
    // limit of 255 bytes.
    if (key.isEmpty() || key.startsWith(QLatin1Char('.')) || key.size() > 200)
        return false;
    // With no '/' among the accepted characters, the key cannot lead into another folder.
    for (const QChar c : key) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!plain)
            return false;
    }
    return true;
}

QString SessionStore::filePath(const QString &key) const
{
    return m_folder + QLatin1Char('/') + FilePrefix + key;
}

void SessionStore::save(const QString &key, const SessionFile::Session &session) const
{
    const auto unwritable = [&](const QString &why) {
        return ESessionFile(ESessionFile::Kind::Unwritable,
                            QStringLiteral("cannot write %1: %2").arg(filePath(key), why));
    };
    if (!QDir().mkpath(m_folder))
        throw unwritable(QStringLiteral("the folder cannot be made"));
    // QSaveFile writes to a temporary file and commit() renames it over the target. A failed
    // write() makes commit() fail too, so one check covers both.
    QSaveFile file(filePath(key));
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable(file.errorString());
    file.write(SessionFile::write(session));
    if (!file.commit())
        throw unwritable(file.errorString());
}

SessionFile::Session SessionStore::load(const QString &key) const
{
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be opened, for want of permission say, counts as
        // Damaged; Missing means there is none.
        throw ESessionFile(
            file.exists() ? ESessionFile::Kind::Damaged : ESessionFile::Kind::Missing,
            QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    }
    try {
        return SessionFile::read(file.readAll());
    } catch (const ESessionFile &error) {
        // Thrown anew to put the path before the message; the kind is kept.
        throw ESessionFile(error.kind(), file.fileName() + QStringLiteral(": ") + error.message());
    }
}
