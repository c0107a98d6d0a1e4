#include "app/sessionstore.h"

#include "core/exceptions.h"
#include "core/textfile.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString FilePrefix = QStringLiteral("session-");

} // namespace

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
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-][A-Za-z0-9_.-]{0,199}")));
    return plain.match(key).hasMatch();
}

QString SessionStore::filePath(const QString &key) const
{
    return m_folder + QLatin1Char('/') + FilePrefix + key;
}

IoResult<void> SessionStore::save(const QString &key, const SessionFile::Session &session) const
{
    const auto unwritable = [&](const QString &why) {
        return IoError(IoError::Kind::Failed,
                       QStringLiteral("cannot write %1: %2").arg(filePath(key), why));
    };
    if (!QDir().mkpath(m_folder))
        return unwritable(QStringLiteral("the folder cannot be made"));
    const IoResult<void> saved = TextFile::replaceWhole(
        filePath(key), [&](TextFile &file) { file.write(SessionFile::write(session)); });
    if (!saved) {
        IoError error = unwritable(EInOutError::messageFor(saved.error().code));
        error.code = saved.error().code;
        return error;
    }
    return {};
}

IoResult<SessionFile::Session> SessionStore::load(const QString &key) const
{
    const QString path = filePath(key);
    // Any program of the user can put something else in the file's place: a
    // pipe or a device must not hold up the start, nor a huge file fill the
    // memory.
    const IoResult<TextFile::Whole> whole = TextFile::readWhole(path, SessionFile::MaxBytes);
    if (!whole) {
        // Anything but a missing file is no session to bring back: damaged.
        const IoError::Kind kind = whole.error().kind;
        const QString why = kind == IoError::Kind::Missing ? QStringLiteral("there is no such file")
                            : kind == IoError::Kind::TooLarge
                                ? QStringLiteral("it is larger than a session file can be")
                                : QStringLiteral("it is not a file that can be read");
        return IoError(kind == IoError::Kind::Missing ? kind : IoError::Kind::Damaged,
                       QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    IoResult<SessionFile::Session> session = SessionFile::read(whole->bytes);
    if (!session) {
        IoError error = session.error();
        error.message = path + QStringLiteral(": ") + error.message;
        return error;
    }
    return session;
}
