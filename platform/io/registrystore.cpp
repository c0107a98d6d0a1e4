#include "io/registrystore.h"

#include <cerrno>
#include <utility>

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

#include "core/filename.h"
#include "core/textfile.h"

namespace {

constexpr char StoreFileName[] = "registry.reg";
constexpr char Root[] = "HKEY_CURRENT_USER\\";
// The pause between two looks at a lock another copy holds, and how many looks
// (about a second) a lock file may go without saying who holds it: far longer
// than a copy takes to write that into a lock file it made.
constexpr unsigned long LookPause = 5;
constexpr int UnwrittenLockLooks = 200;
// A lock file holds a process number, a program name and a host name.
constexpr off_t LargestLockFile = 4096;

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// QLockFile opens and reads whatever has the lock's name: a pipe there would
// hold it in open() for good, a link to a device would feed it without end.
// Only a missing lock or a regular file of the size a lock has is left to it;
// anything else is refused untouched, before every look.
bool lockFileIsSafe(const QString &path)
{
    struct stat info;
    if (::lstat(FileName::toBytes(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size <= LargestLockFile;
}

// QLockFile's own wait doubles its pause up to seconds; copies of the program
// saving at once take turns within milliseconds, so this wait looks again at
// a short, steady pace, and gives up after the system's patience. A lock left
// by a copy that is gone is taken at once; one whose copy was killed between
// making the lock file and writing who it holds it, after about a second (Qt
// would wait half a minute for its age to tell). Removing a lock file that a
// live copy holds fails, so this never breaks a held lock.
bool takeLock(QLockFile &lock, const QString &path)
{
    const QDeadlineTimer deadline(TextFile::system().lockPatience());
    int unwrittenLooks = 0;
    for (;;) {
        if (!lockFileIsSafe(path))
            return false;
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        qint64 pid = 0;
        QString host, program;
        unwrittenLooks = lock.getLockInfo(&pid, &host, &program) ? 0 : unwrittenLooks + 1;
        if (unwrittenLooks == UnwrittenLockLooks) {
            lock.removeStaleLockFile();
            unwrittenLooks = 0;
        }
        QThread::msleep(LookPause);
    }
}

} // namespace

RegistryStore::RegistryStore() : RegistryStore(defaultFolder())
{
}

RegistryStore::RegistryStore(QString folder) : m_folder(std::move(folder))
{
}

QString RegistryStore::defaultFolder()
{
    const QString custom = qEnvironmentVariable("KELVANE_SETTINGS_DIR");
    if (!custom.isEmpty())
        return custom;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules ask.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kelvane");
}

QString RegistryStore::filePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(StoreFileName);
}

QByteArray RegistryStore::keyPath(const QString &key)
{
    return QByteArray(Root) + key.toUtf8();
}

bool RegistryStore::Version::operator==(const Version &other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

RegistryStore::Version RegistryStore::versionOf(const struct stat &info)
{
    return Version{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<RegistryStore::Version> RegistryStore::currentVersion() const
{
    struct stat info;
    if (::stat(FileName::toBytes(filePath()).constData(), &info) == 0)
        return versionOf(info);
    // A missing file is a version of its own: the empty registry.
    return errno == ENOENT ? std::optional<Version>(Version{}) : std::nullopt;
}

IoResult<RegistryStore::Read> RegistryStore::readVersion() const
{
    IoResult<TextFile::Whole> whole = TextFile::readWhole(filePath(), RegistryFile::MaxFileBytes);
    if (!whole) {
        if (whole.error().kind == IoError::Kind::Missing)
            return Read{RegistryFile(), Version{}};
        return whole.error();
    }
    IoResult<RegistryFile> file = RegistryFile::parse(whole->bytes);
    if (!file)
        return file.error();
    return Read{std::move(*file), versionOf(whole->info)};
}

IoResult<const RegistryFile *> RegistryStore::load()
{
    m_model.reset();
    m_modelVersion.reset();
    IoResult<Read> read = readVersion();
    if (!read)
        return read.error();
    m_model = std::move(read->file);
    m_modelVersion = read->version;
    return model();
}

// Read, change and write under the lock, so a change made by another process
// between our read and our write cannot be lost.
IoResult<void> RegistryStore::update(const std::function<IoResult<Edit>(RegistryFile &)> &change)
{
    if (!QDir().mkpath(m_folder))
        return IoError{IoError::Kind::Refused};
    const QString lockPath = filePath() + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!takeLock(lock, lockPath))
        return IoError{IoError::Kind::Refused};
    // The kept model stands for the file as long as no one has replaced it.
    if (!m_model || !m_modelVersion || currentVersion() != m_modelVersion) {
        if (IoResult<const RegistryFile *> loaded = load(); !loaded)
            return loaded.error();
    }
    const IoResult<Edit> edit = change(*m_model);
    if (!edit)
        return edit.error();
    if (*edit == Edit::Changed) {
        if (IoResult<void> saved = save(*m_model); !saved) {
            // The model holds a change the file does not: read it anew.
            m_model.reset();
            m_modelVersion.reset();
            return saved;
        }
        // Still under the lock: no copy of the program has replaced it since.
        m_modelVersion = currentVersion();
    }
    return {};
}

// Written through the program's one atomic save, TextFile's replace: the old
// file stays whole until the new one is complete on disk.
IoResult<void> RegistryStore::save(const RegistryFile &file) const
{
    qsizetype size = 0;
    file.write([&](QByteArrayView piece) { size += piece.size(); });
    // A file past the bound would not be read at the next start.
    if (size > RegistryFile::MaxFileBytes)
        return IoError{IoError::Kind::TooLarge};
    return TextFile::replaceWhole(filePath(), [&](TextFile &out) {
        file.write([&](QByteArrayView piece) { out.write(piece.toByteArray()); });
    });
}
