#include "registrystore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "exceptions.h"
#include "filelock.h"
#include "filename.h"
#include "largebuffer.h"
#include "textfile.h"

namespace {

constexpr char StoreFileName[] = "registry.reg";
constexpr char Root[] = "HKEY_CURRENT_USER\\";

std::chrono::milliseconds patienceOverride{0};
// Long enough for any save of another copy of the program, short enough that
// a stopped copy holding the lock delays a start only a little.
constexpr std::chrono::milliseconds NormalPatience{3000};
// Bytes asked of the system in one read.
constexpr qsizetype ReadStep = 1024 * 1024;

enum class ReadResult
{
    Read,
    Missing,
    Failed
};

// Reads the whole file through the text files' OS seam. Opened without
// blocking, so a FIFO or a device in the file's place cannot hang the read;
// only a regular file is read.
ReadResult readWholeFile(const QByteArray &path, QByteArray *bytes)
{
    TextFile::System &os = TextFile::system();
    const int fd = os.open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    const auto result = [&] {
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            return ReadResult::Failed;
        // Straight into one array as large as the file (and a byte more, to
        // see the end without growing); a file that grows meanwhile is read
        // to its new end.
        bytes->clear();
        LargeBuffer::reserve(*bytes, qsizetype(info.st_size) + 1);
        for (;;) {
            if (bytes->capacity() == bytes->size())
                LargeBuffer::reserve(*bytes, bytes->size() + std::max(bytes->size() / 2, ReadStep));
            const qsizetype from = bytes->size();
            bytes->resize(std::min(bytes->capacity(), from + ReadStep));
            const long got = os.read(fd, bytes->data() + from, std::size_t(bytes->size() - from));
            const int error = errno;
            bytes->resize(from + std::max(got, 0L));
            if (got == 0)
                return ReadResult::Read;
            if (got < 0 && error != EINTR)
                return ReadResult::Failed;
        }
    }();
    os.close(fd);
    return result;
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

void RegistryStore::setLockPatience(std::chrono::milliseconds patience)
{
    patienceOverride = patience;
}

std::optional<RegistryFile> RegistryStore::read(Problem *problem,
                                               const RegistryFile::Interest &interest) const
{
    QByteArray bytes;
    switch (readWholeFile(FileName::toBytes(filePath()), &bytes)) {
    case ReadResult::Missing:
        return RegistryFile();
    case ReadResult::Failed:
        if (problem)
            problem->kind = Problem::Kind::Unreadable;
        return std::nullopt;
    case ReadResult::Read:
        break;
    }
    RegistryFile::ParseError error;
    auto file = RegistryFile::parse(bytes, &error, interest);
    if (!file && problem)
        *problem = Problem{Problem::Kind::Unparsable, std::move(error)};
    return file;
}

// Read, change and write under the lock, so a change made by another process
// between our read and our write cannot be lost.
bool RegistryStore::update(const std::function<Edit(RegistryFile &)> &change, RegistryFile *result)
{
    if (!QDir().mkpath(m_folder))
        return false;
    const FileLock lock(filePath() + QStringLiteral(".lock"),
                        patienceOverride > patienceOverride.zero() ? patienceOverride
                                                                   : NormalPatience);
    if (!lock.isLocked())
        return false;
    auto file = read();
    if (!file)
        return false;
    switch (change(*file)) {
    case Edit::Refused:
        return false;
    case Edit::Changed:
        if (!save(*file))
            return false;
        break;
    case Edit::Unchanged:
        break;
    }
    if (result)
        *result = std::move(*file);
    return true;
}

// The one atomic save of the platform: the old file stays whole until the
// new one is complete on disk. Its failure is the store's plain "not saved".
bool RegistryStore::save(const RegistryFile &file) const
{
    try {
        TextFile out(filePath(), TextFile::Mode::Replace);
        out.write(file.serialize());
        out.close();
        return true;
    } catch (const EInOutError &) {
        return false;
    }
}
