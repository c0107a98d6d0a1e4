#include "app/sessionstore.h"

#include "core/exceptions.h"
#include "core/textfile.h"

#include <QDir>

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
    if (key.isEmpty() || key.startsWith(QLatin1Char('.')) || key.size() > 200)
        return false;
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
    try {
        TextFile file(filePath(key), TextFile::Mode::Replace);
        file.write(SessionFile::write(session));
        file.close();
    } catch (const EInOutError &error) {
        throw unwritable(error.message());
    }
}

SessionFile::Session SessionStore::load(const QString &key) const
{
    const QString path = filePath(key);
    const auto unreadable = [&](ESessionFile::Kind kind, const QString &why) {
        return ESessionFile(kind, QStringLiteral("cannot read %1: %2").arg(path, why));
    };
    // Any program of the user can put something else in the file's place: a
    // pipe or a device must not hold up the start, nor a huge file fill the
    // memory.
    QByteArray bytes;
    switch (TextFile::readWhole(path, &bytes, SessionFile::MaxBytes)) {
    case TextFile::WholeFile::Read:
        break;
    case TextFile::WholeFile::Missing:
        throw unreadable(ESessionFile::Kind::Missing, QStringLiteral("there is no such file"));
    case TextFile::WholeFile::TooLarge:
        throw unreadable(ESessionFile::Kind::Damaged,
                         QStringLiteral("it is larger than a session file can be"));
    case TextFile::WholeFile::Failed:
        throw unreadable(ESessionFile::Kind::Damaged,
                         QStringLiteral("it is not a file that can be read"));
    }
    try {
        return SessionFile::read(bytes);
    } catch (const ESessionFile &error) {
        throw ESessionFile(error.kind(), path + QStringLiteral(": ") + error.message());
    }
}
