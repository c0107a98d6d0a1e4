#include "core/textfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScopeGuard>

#include "core/exceptions.h"
#include "core/filename.h"
#include "core/installable.h"

namespace {

// Process-wide: every file the program reads or writes goes through one
// system; tests install one that fails on demand.
TextFile::System *installedSystem = nullptr;

// Bytes written out in one piece.
constexpr qsizetype ChunkSize = 64 * 1024;
// Bytes asked of the system in one read at most, and the least a file read
// whole grows by when it turns out larger than it said.
constexpr qsizetype ReadStep = 1024 * 1024;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char EndOfText = 0x1A;

// Where in the piece the line ends: its first CR or end-of-text mark, or the
// piece's length when the line goes on.
qsizetype lineEnd(const char *piece, qsizetype length)
{
    const void *cr = std::memchr(piece, CR, size_t(length));
    if (cr)
        length = static_cast<const char *>(cr) - piece;
    const void *eot = std::memchr(piece, EndOfText, size_t(length));
    return eot ? static_cast<const char *>(eot) - piece : length;
}

// Symbolic links followed before a name counts as a loop, as the kernel does.
constexpr int MaxLinkHops = 40;

// Classic codes for misuse of a file, beyond the OS's own.
constexpr int FileNotOpen = 103;
constexpr int FileNotOpenForInput = 104;
constexpr int FileNotOpenForOutput = 105;

QByteArray folderPrefix(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

QByteArray baseName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A missing file in an existing folder is "not found"; a missing folder on the
// way to it is a bad path, as on the system the codes come from.
bool folderMissing(const QByteArray &path)
{
    QByteArray folder = folderPrefix(path);
    if (folder.isEmpty())
        return false;
    struct stat st;
    return ::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode);
}

QByteArray resolveLinks(const QByteArray &path)
{
    QByteArray target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(target.constData(), &st) != 0) {
            if (errno == ENOENT)
                return target; // a new file; its folder is checked on creation
            throw EInOutError(TextFile::ioErrorCode(errno));
        }
        if (!S_ISLNK(st.st_mode))
            return target;
        if (hops == MaxLinkHops)
            throw EInOutError(TextFile::ioErrorCode(ELOOP));
        QByteArray link(st.st_size > 0 ? st.st_size + 1 : 4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(target.constData(), link.data(), link.size());
        if (n < 0)
            throw EInOutError(TextFile::ioErrorCode(errno));
        link.truncate(n);
        target = link.startsWith('/') ? link : folderPrefix(target) + link;
    }
}

// A temporary file is named ".NAME.HASH.HOST-PID-RANDOM.kelvane-tmp" beside
// its target: hidden, short, and telling which file, machine and process it is
// for. NAME is the target's name cut to a readable length, HASH stands for the
// whole name, so two long names that start alike never take each other's
// temporary files, and the name stays far below what a folder can hold
// whatever the target's length. The sweep below trusts a process number only
// on the machine that gave it, as a folder may be shared over the network.
constexpr char TempSuffix[] = ".kelvane-tmp";
constexpr qsizetype TempRandomDigits = 8;

// This machine's name as it goes into a temporary file's name, asked once
// for the process.
const QByteArray &hostTag()
{
    static const QByteArray tag = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return QByteArray("localhost");
        QByteArray bytes(name);
        for (char &c : bytes) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_')
                c = '_'; // a dash would end the name in the middle
        }
        return bytes.left(64);
    }();
    return tag;
}

constexpr qsizetype TempNameShown = 40;
constexpr qsizetype TempHashDigits = 16;

// Every temporary file for the target starts with this, whoever writes it here.
QByteArray tempPrefix(const QByteArray &target)
{
    const QByteArray name = baseName(target);
    const QByteArray hash =
        QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(TempHashDigits);
    return folderPrefix(target) + '.' + name.left(TempNameShown) + '.' + hash + '.' + hostTag() +
           '-';
}

// The temporary files this process is writing now; any other one carrying our
// process number is left from an earlier process that had the same number.
// Process-wide, as the process number in their names. (Made on first use: a
// save may run before main.)
struct LiveTemps
{
    std::mutex mutex;
    std::set<QByteArray> paths;
};

LiveTemps &liveTemps()
{
    static LiveTemps temps;
    return temps;
}

void noteLiveTemp(const QByteArray &path, bool live)
{
    LiveTemps &temps = liveTemps();
    const std::lock_guard<std::mutex> guard(temps.mutex);
    if (live)
        temps.paths.insert(path);
    else
        temps.paths.erase(path);
}

// The writer's process number in what follows the prefix of a temporary
// file's name ("PID-RANDOM" and the suffix), or 0 when that is not how this
// program names one.
pid_t writerOf(QByteArrayView rest)
{
    if (!rest.endsWith(TempSuffix))
        return 0;
    rest.chop(qsizetype(sizeof TempSuffix) - 1);
    const qsizetype dash = rest.size() - TempRandomDigits - 1;
    if (dash < 1 || rest[dash] != '-')
        return 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (i < dash ? !std::isdigit(c) : i > dash && !std::isxdigit(c))
            return 0;
    }
    bool ok = false;
    const qlonglong pid = rest.first(dash).toLongLong(&ok);
    return ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

bool writerIsGone(pid_t pid, const QByteArray &path)
{
    if (pid == ::getpid()) {
        LiveTemps &temps = liveTemps();
        const std::lock_guard<std::mutex> guard(temps.mutex);
        return temps.paths.count(path) == 0;
    }
    // EPERM: the process lives, under another user.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A process killed while it saved leaves its temporary file behind; the next
// save of the same file on the same machine removes it once its writer is
// gone. Nothing else is touched: not a file of another name, not a file of
// another machine (its process numbers mean nothing here), not another user's.
void removeStaleTemps(const QByteArray &target)
{
    const QByteArray prefix = tempPrefix(target);
    const QByteArray folder = folderPrefix(target);
    const QByteArray namePrefix = baseName(prefix);
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    const uid_t me = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(namePrefix))
            continue;
        const pid_t writer = writerOf(name.sliced(namePrefix.size()));
        if (writer == 0)
            continue;
        const QByteArray path = folder + name.toByteArray();
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
            continue;
        if (writerIsGone(writer, path))
            TextFile::system().unlink(path.constData());
    }
    ::closedir(dir);
}

// Makes the rename itself durable. Best effort: the new file is already in
// place, so a failure here is no reason to report the save as failed.
void syncFolder(const QByteArray &path)
{
    QByteArray folder = folderPrefix(path);
    if (folder.isEmpty())
        folder = ".";
    TextFile::System &system = TextFile::system();
    const int fd = system.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        system.fsync(fd);
        system.close(fd);
    }
}

// One read, made again when a signal cut it short.
long readRetrying(int fd, char *into, qsizetype size)
{
    long n;
    do {
        n = TextFile::system().read(fd, into, std::size_t(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

TextFile::System &TextFile::system()
{
    return installedOr(installedSystem);
}

void TextFile::setSystem(System *system)
{
    installedSystem = system;
}

int TextFile::ioErrorCode(int osError)
{
    static const struct
    {
        int osError, code;
    } codes[] = {
        {ENOENT, 2},
        {ENOTDIR, 3},
        {ENAMETOOLONG, 3},
        {ELOOP, 3},
        {EINVAL, 3}, // what a file system says to a name it cannot hold
        {EMFILE, 4},
        {ENFILE, 4},
        {EACCES, 5},
        {EPERM, 5},
        {EROFS, 5},
        {EISDIR, 5}, // a folder opened as a file is refused, not "not found"
        {EBADF, 6},
        {ENOMEM, 8},
        {EXDEV, 17},
        {ENXIO, 21},
        {ENODEV, 21},
        {ENOMEDIUM, 21}, // device not ready
        {EIO, 31},       // device not functioning
        // In use by another program: the sharing violation.
        {EBUSY, 32},
        {ETXTBSY, 32},
        {EAGAIN, 32},
        {EEXIST, 80},
        {ENOSPC, 101},
        {EDQUOT, 101},
        {EFBIG, 223}, // file too large
    };
    for (const auto &entry : codes) {
        if (entry.osError == osError)
            return entry.code;
    }
    return 1000 + osError;
}

TextFile::TextFile(const QString &path, Mode mode, qint64 maxBytes)
    : m_mode(mode), m_path(FileName::toBytes(path)), m_maxBytes(maxBytes)
{
    if (mode == Mode::Read)
        openForReading();
    else
        openForReplacing();
}

TextFile::~TextFile()
{
    discard();
}

void TextFile::openForReading()
{
    // Non-blocking so that a FIFO cannot hang the open; only regular files
    // pass the check below, for which the flag changes nothing.
    m_fd = system().open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (m_fd < 0) {
        const int error = errno;
        throw EInOutError(error == ENOENT && folderMissing(m_path) ? 3 : ioErrorCode(error));
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        fail(errno);
    // A device or pipe could feed an endless line; a folder is no text.
    if (!S_ISREG(st.st_mode))
        fail(EACCES);
    m_openedSize = st.st_size;
    if (m_maxBytes >= 0 && m_openedSize > m_maxBytes)
        refuseTooLarge();
}

void TextFile::openForReplacing()
{
    m_target = resolveLinks(m_path);
    const QByteArray name = baseName(m_target);
    if (name.isEmpty())
        throw EInOutError(3);

    struct stat old;
    const bool exists = ::stat(m_target.constData(), &old) == 0;
    int probe = -1;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            throw EInOutError(5);
        // The rename below would replace even a file the user may not write;
        // ask the file itself first, as writing it in place would.
        probe =
            system().open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
        if (probe < 0)
            throw EInOutError(ioErrorCode(errno));
    }
    // Closes the probe unless it becomes the file written in place.
    const auto probeGuard = qScopeGuard([&probe] {
        if (probe >= 0)
            system().close(probe);
    });

    removeStaleTemps(m_target);

    // A short, hidden name beside the target: same file system, so the rename
    // is atomic, and never longer than a name the folder can hold.
    const QByteArray stem = tempPrefix(m_target) + QByteArray::number(qint64(::getpid())) + '-';
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray candidate = stem +
                                     QByteArray::number(QRandomGenerator::global()->generate(), 16)
                                         .rightJustified(TempRandomDigits, '0') +
                                     TempSuffix;
        m_fd =
            system().open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          exists ? (old.st_mode & 0777) : 0666);
        if (m_fd >= 0) {
            m_temp = candidate;
            noteLiveTemp(m_temp, true);
        } else if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            // The folder refuses a new file, but the file itself may be
            // written: write over it, as it was always saved.
            if (m_mode == Mode::ReplaceOrRewrite && probe >= 0 &&
                (error == EACCES || error == EPERM)) {
                std::swap(m_fd, probe);
                m_inPlace = true;
                return;
            }
            // Creating in a folder that does not exist: a bad path.
            throw EInOutError(error == ENOENT ? 3 : ioErrorCode(error));
        }
    }

    if (exists) {
        // The new file takes the old one's place: keep its owner where we may
        // and its permission bits exactly (the umask trimmed them at creation).
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not ours to give away: the file belongs to whoever saved it.
        }
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail(errno);
    }
}

QByteArray TextFile::readLine()
{
    if (m_mode != Mode::Read)
        throw EInOutError(FileNotOpenForInput);
    if (m_ended)
        return {};
    // The file is read as far as the lines asked for need, no further: a
    // short line through a small read-ahead, a long one straight into its
    // own array, so a line costs its own bytes and little more.
    QByteArray line;
    for (;;) {
        if (m_pos == m_buffer.size()) {
            m_buffer.truncate(0);
            m_pos = 0;
            if (line.size() >= ChunkSize) {
                if (!readOnInto(line))
                    return endOfText(line);
                continue;
            }
            if (readOn(m_buffer, ChunkSize) == 0)
                return endOfText(line);
        }
        // A line ends at a CR or at the end-of-text mark, whichever comes
        // first; memchr keeps a long line cheap.
        const qsizetype left = m_buffer.size() - m_pos;
        const qsizetype end = lineEnd(m_buffer.constData() + m_pos, left);
        line.append(m_buffer.constData() + m_pos, end);
        m_pos += end;
        if (end == left)
            continue; // the line goes on
        if (m_buffer.at(m_pos) == EndOfText)
            return endOfText(line);
        // Past the CR; a LF right after it belongs to the line end.
        if (++m_pos == m_buffer.size()) {
            m_buffer.truncate(0);
            m_pos = 0;
            if (readOn(m_buffer, ChunkSize) == 0)
                return endOfText(line);
        }
        if (m_buffer.at(m_pos) == LF)
            ++m_pos;
        return line;
    }
}

QByteArray TextFile::endOfText(QByteArray &line)
{
    m_ended = true;
    m_buffer = QByteArray();
    m_pos = 0;
    return std::move(line);
}

bool TextFile::readOnInto(QByteArray &line)
{
    // Room for the rest of the file as it was when opened, at once: a long
    // line grows in place rather than through copies. A file that grows
    // meanwhile is read to its new end.
    const qsizetype from = line.size();
    if (line.capacity() == from) {
        const qint64 rest = m_openedSize - m_readSoFar + 1; // a byte more sees the end
        line.reserve(from + qsizetype(std::max<qint64>({rest, ReadStep, from / 2})));
    }
    const qsizetype n = readOn(line, std::min(ReadStep, line.capacity() - from));
    if (n == 0)
        return false;
    const qsizetype end = lineEnd(line.constData() + from, n);
    if (end < n) {
        // What was read past the line's end is read ahead for what follows,
        // and the room the line was given for the rest of the file goes back.
        m_buffer = line.sliced(from + end);
        m_pos = 0;
        line.truncate(from + end);
        if (line.capacity() - line.size() > ReadStep)
            line.squeeze();
    }
    return true;
}

qsizetype TextFile::readOn(QByteArray &bytes, qsizetype most)
{
    const qsizetype from = bytes.size();
    if (bytes.capacity() - from < most)
        bytes.reserve(from + most);
    bytes.resize(from + most); // not filled: only what is read takes memory
    const long n = readRetrying(m_fd, bytes.data() + from, most);
    bytes.resize(from + std::max(n, 0L));
    if (n < 0)
        fail(errno);
    m_readSoFar += n;
    if (m_maxBytes >= 0 && m_readSoFar > m_maxBytes)
        refuseTooLarge();
    return n;
}

void TextFile::refuseTooLarge()
{
    // Past the bound a file is not taken at all: refused like one that may
    // not be read.
    discard();
    throw EInOutError(5);
}

IoResult<QByteArray> TextFile::readAll(int fd, qint64 maxBytes)
{
    // Straight into one array as large as the file (and a byte more, to see
    // the end without growing); a file that grows meanwhile is read to its
    // new end, or (with a bound) to a byte past the bound. A failed read ends
    // it, as Unreadable.
    struct stat st;
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(qsizetype(st.st_size) + 1);
    for (;;) {
        if (bytes.capacity() == bytes.size())
            bytes.reserve(bytes.size() + std::max(bytes.size() / 2, ReadStep));
        const qsizetype from = bytes.size();
        bytes.resize(std::min(bytes.capacity(), from + ReadStep)); // within the room
        const long n = readRetrying(fd, bytes.data() + from, bytes.size() - from);
        if (n < 0)
            return IoError{IoError::Kind::Unreadable};
        bytes.resize(from + n);
        if (n == 0 || (maxBytes >= 0 && bytes.size() > maxBytes))
            return bytes;
    }
}

IoResult<TextFile::Whole> TextFile::readWhole(const QString &path, qint64 maxBytes)
{
    const QByteArray name = FileName::toBytes(path);
    // Non-blocking, so a FIFO or a device in the file's place cannot hang the
    // open; only a regular file is read.
    const int fd = system().open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0)
        return IoError{errno == ENOENT ? IoError::Kind::Missing : IoError::Kind::Unreadable};
    // Closed whichever way the reading ends.
    const auto closer = qScopeGuard([fd] { system().close(fd); });
    Whole whole;
    if (::fstat(fd, &whole.info) != 0 || !S_ISREG(whole.info.st_mode))
        return IoError{IoError::Kind::Unreadable};
    if (whole.info.st_size > maxBytes)
        return IoError{IoError::Kind::TooLarge};
    IoResult<QByteArray> bytes = readAll(fd, maxBytes);
    if (!bytes)
        return bytes.error();
    if (bytes->size() > maxBytes)
        return IoError{IoError::Kind::TooLarge};
    whole.bytes = std::move(*bytes);
    ::fstat(fd, &whole.info);
    return whole;
}

IoResult<void> TextFile::replaceWhole(const QString &path,
                                      const std::function<void(TextFile &)> &content)
{
    // The one place where a text file's raised failure becomes a result: the
    // replacement itself stays the one that reminder files use.
    try {
        TextFile file(path, Mode::Replace);
        content(file);
        file.close();
        return {};
    } catch (const EInOutError &error) {
        IoError failed(IoError::Kind::Failed);
        failed.code = error.code();
        return failed;
    }
}

void TextFile::write(const QByteArray &bytes)
{
    if (m_mode == Mode::Read)
        throw EInOutError(FileNotOpenForOutput);
    if (m_fd < 0)
        throw EInOutError(FileNotOpen);
    // In place, the old file is not touched before close(): the pieces are
    // kept (shared, not copied) until then.
    if (m_inPlace) {
        m_pieces.append(bytes);
        return;
    }
    // A large piece (a line of a hundred megabytes) goes out as it is, after
    // what is queued, rather than copied into the queue first.
    if (bytes.size() >= ChunkSize) {
        flush();
        writeOut(bytes.constData(), bytes.size());
        return;
    }
    m_buffer.append(bytes);
    if (m_buffer.size() >= ChunkSize)
        flush();
}

void TextFile::flush()
{
    writeOut(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
}

void TextFile::writeOut(const char *bytes, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const long n = system().write(m_fd, bytes + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n == 0)
            fail(ENOSPC); // nothing taken and no error: the device is full
        done += n;
    }
}

void TextFile::close()
{
    if (m_fd < 0)
        return;
    if (m_mode == Mode::Read) {
        const int fd = m_fd;
        m_fd = -1;
        m_ended = true;
        if (system().close(fd) != 0 && errno != EINTR)
            throw EInOutError(ioErrorCode(errno));
        return;
    }
    if (m_inPlace)
        rewriteInPlace();
    else
        flush();
    syncAndClose();
    if (m_inPlace)
        return;
    if (system().rename(m_temp.constData(), m_target.constData()) != 0)
        fail(errno);
    noteLiveTemp(m_temp, false);
    m_temp.clear();
    syncFolder(m_target);
}

void TextFile::rewriteInPlace()
{
    // The new bytes from the start, then the old file's longer tail cut off.
    qint64 size = 0;
    for (const QByteArray &piece : std::as_const(m_pieces)) {
        writeOut(piece.constData(), piece.size());
        size += piece.size();
    }
    m_pieces.clear();
    if (system().ftruncate(m_fd, size) != 0)
        fail(errno);
}

void TextFile::syncAndClose()
{
    // EINVAL: a file system that cannot flush a file; its data stands anyway.
    if (system().fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    // Linux has closed the descriptor even when close reports EINTR, and the
    // data is already synced.
    if (system().close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void TextFile::discard() noexcept
{
    if (m_fd >= 0) {
        system().close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        system().unlink(m_temp.constData());
        noteLiveTemp(m_temp, false);
        m_temp.clear();
    }
    m_buffer.clear();
    m_pieces.clear();
    m_pos = 0;
    m_ended = true;
}

void TextFile::fail(int osError)
{
    discard();
    throw EInOutError(ioErrorCode(osError));
}
