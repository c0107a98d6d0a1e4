#include "registrystore.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "filelock.h"

namespace {

constexpr char FileName[] = "registry.reg";
constexpr char Root[] = "HKEY_CURRENT_USER\\";

QByteArray fullPath(const QString &key)
{
    return QByteArray(Root) + key.toUtf8();
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

enum class ReadResult
{
    Read,
    Missing,
    Failed
};

ReadResult readWholeFile(const QByteArray &path, QByteArray *bytes)
{
    Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info;
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return ReadResult::Failed;
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
        if (got == 0)
            return ReadResult::Read;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Failed;
        }
        bytes->append(buffer, got);
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, at, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += done;
        left -= done;
    }
    return true;
}

// Replaces the file as a whole: the old file stays in place until the new one
// is complete on disk, so a crash or a full disk never leaves half a file.
bool replaceFile(const QByteArray &target, const QByteArray &folder, const QByteArray &bytes)
{
    const QByteArray temp = target + ".new";
    struct stat old;
    const bool hadFile = ::stat(target.constData(), &old) == 0;
    Descriptor file(::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.fd() < 0)
        return false;
    // A user who narrowed the file's permissions keeps them.
    bool written = (!hadFile || ::fchmod(file.fd(), old.st_mode & 07777) == 0) &&
                   writeAll(file.fd(), bytes) && ::fsync(file.fd()) == 0;
    written = file.close() && written;
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // The rename itself lasts only once the folder is on disk. Some file
    // systems cannot flush a folder (EINVAL); the rename stands there anyway.
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() < 0)
        return false;
    return ::fsync(dir.fd()) == 0 || errno == EINVAL;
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
    return m_folder + QLatin1Char('/') + QLatin1String(FileName);
}

// Read, change and write under the lock, so a change made by another process
// between our read and our write cannot be lost.
template <class Change> bool RegistryStore::change(Change &&change)
{
    if (!QDir().mkpath(m_folder))
        return false;
    const FileLock lock(filePath() + QStringLiteral(".lock"));
    if (!lock.isLocked())
        return false;
    auto file = load();
    if (!file || !change(*file))
        return false;
    return save(*file);
}

bool RegistryStore::createKey(const QString &key)
{
    const QByteArray path = fullPath(key);
    const auto file = load();
    if (!file)
        return false;
    if (file->keyExists(path))
        return true;
    return change([&](RegistryFile &file) { return file.createKey(path); });
}

bool RegistryStore::keyExists(const QString &key) const
{
    const auto file = load();
    return !key.isEmpty() && file && file->keyExists(fullPath(key));
}

RegistryLookup RegistryStore::queryValue(const QString &key, const QString &name,
                                         RegistryValue *value) const
{
    const auto file = load();
    if (!file)
        return RegistryLookup::Missing;
    return file->lookup(fullPath(key), name.toUtf8(), value);
}

bool RegistryStore::setValue(const QString &key, const QString &name, const RegistryValue &value)
{
    return change(
        [&](RegistryFile &file) { return file.setValue(fullPath(key), name.toUtf8(), value); });
}

std::optional<RegistryFile> RegistryStore::load() const
{
    QByteArray bytes;
    switch (readWholeFile(QFile::encodeName(filePath()), &bytes)) {
    case ReadResult::Missing:
        return RegistryFile();
    case ReadResult::Failed:
        return std::nullopt;
    case ReadResult::Read:
        break;
    }
    return RegistryFile::parse(bytes);
}

bool RegistryStore::save(const RegistryFile &file) const
{
    return replaceFile(QFile::encodeName(filePath()), QFile::encodeName(m_folder),
                       file.serialize());
}
