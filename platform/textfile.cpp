#include "textfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>

#include "exceptions.h"
#include "filename.h"
#include "installable.h"
#include "largebuffer.h"

namespace {

TextFile::System *installedSystem = nullptr;

// Large enough that a reminder file takes one read, small enough to stay cheap
// for a line of many megabytes.
constexpr qsizetype ChunkSize = 64 * 1024;
// A line longer than a chunk is read on in steps of this size: few calls, and
// little to copy back from past its end.
constexpr qsizetype LongLineStep = 1024 * 1024;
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

// A temporary file is named ".NAME.PID-RANDOM.tmp" beside its target: hidden,
// short, and telling which process writes it.
constexpr char TempSuffix[] = ".tmp";

// The temporary files this process is writing now; any other one carrying our
// process number is left from an earlier process that had the same number.
// (Made on first use: a save may run before main.)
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

// The writer's process number in a temporary file's name, or 0 when the name
// is not one of ours.
pid_t writerOf(const QByteArray &name)
{
    if (!name.startsWith('.') || !name.endsWith(TempSuffix))
        return 0;
    const QByteArray middle = name.chopped(int(sizeof TempSuffix) - 1);
    const qsizetype dot = middle.lastIndexOf('.');
    const qsizetype dash = middle.lastIndexOf('-');
    if (dot <= 0 || dash < dot + 2 || dash + 1 >= middle.size())
        return 0;
    for (qsizetype i = dash + 1; i < middle.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(middle[i])))
            return 0;
    }
    bool ok = false;
    const qlonglong pid = middle.mid(dot + 1, dash - dot - 1).toLongLong(&ok);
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
// save to the same folder removes every such file of ours whose writer is gone.
void removeStaleTemps(const QByteArray &folderPath)
{
    const QByteArray folder = folderPath.isEmpty() ? QByteArray("./") : folderPath;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const uid_t me = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const pid_t writer = writerOf(name);
        if (writer == 0)
            continue;
        const QByteArray path = folder + name;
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
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
        {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},
        {EINVAL, 3}, // what a file system says to a name it cannot hold
        {EMFILE, 4}, {ENFILE, 4},
        {EACCES, 5}, {EPERM, 5}, {EROFS, 5},
        {EISDIR, 5}, // a folder opened as a file is refused, not "not found"
        {EBADF, 6}, {ENOMEM, 8}, {EXDEV, 17},
        {ENXIO, 21}, {ENODEV, 21}, {ENOMEDIUM, 21}, // device not ready
        {EIO, 31},                                  // device not functioning
        // In use by another program: the sharing violation.
        {EBUSY, 32}, {ETXTBSY, 32}, {EAGAIN, 32},
        {EEXIST, 80},
        {ENOSPC, 101}, {EDQUOT, 101},
        {EFBIG, 223}, // file too large
    };
    for (const auto &entry : codes) {
        if (entry.osError == osError)
            return entry.code;
    }
    return 1000 + osError;
}

TextFile::TextFile(const QString &path, Mode mode) : m_mode(mode), m_path(FileName::toBytes(path))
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
}

void TextFile::openForReplacing()
{
    m_target = resolveLinks(m_path);
    const QByteArray name = baseName(m_target);
    if (name.isEmpty())
        throw EInOutError(3);

    struct stat old;
    const bool exists = ::stat(m_target.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            throw EInOutError(5);
        // The rename below would replace even a file the user may not write;
        // ask the file itself first, as writing it in place would.
        const int probe =
            system().open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
        if (probe < 0)
            throw EInOutError(ioErrorCode(errno));
        system().close(probe);
    }

    removeStaleTemps(folderPrefix(m_target));

    // A short, hidden name beside the target: same file system, so the rename
    // is atomic, and never longer than a name the folder can hold.
    const QByteArray stem = folderPrefix(m_target) + '.' + name.left(40) + '.' +
                            QByteArray::number(qint64(::getpid())) + '-';
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray candidate =
            stem + QByteArray::number(QRandomGenerator::global()->generate(), 16) + TempSuffix;
        m_fd =
            system().open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          exists ? (old.st_mode & 0777) : 0666);
        if (m_fd >= 0) {
            m_temp = candidate;
            noteLiveTemp(m_temp, true);
        } else if (errno != EEXIST || attempt == 100) {
            // Creating in a folder that does not exist: a bad path.
            throw EInOutError(errno == ENOENT ? 3 : ioErrorCode(errno));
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
    QByteArray line;
    if (m_ended)
        return line;
    if (m_pos >= m_buffer.size() && !fillBuffer()) {
        m_ended = true;
        return line;
    }
    // A line ends at a CR or at the end-of-text mark, whichever comes first;
    // memchr keeps a long line cheap.
    const qsizetype end = m_pos + lineEnd(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
    if (end < m_buffer.size()) {
        line = m_buffer.sliced(m_pos, end - m_pos);
        m_pos = end;
    } else {
        line = readLongLine();
        if (m_ended)
            return line;
    }
    // m_buffer[m_pos] is the CR or the end-of-text mark that ended the line.
    if (m_buffer.at(m_pos) == EndOfText) {
        m_ended = true;
        return line;
    }
    ++m_pos; // past the CR; a LF right after it belongs to the line end
    if (m_pos >= m_buffer.size() && !fillBuffer()) {
        m_ended = true;
        return line;
    }
    if (m_buffer.at(m_pos) == LF)
        ++m_pos;
    return line;
}

QByteArray TextFile::readLongLine()
{
    // The line goes on past the piece read: the rest of it is read straight
    // into one array with room for the rest of the file, a step at a time,
    // so that a line of any length is read once and never copied to grow.
    // Only what one step read past the line's end is copied back.
    QByteArray line;
    const qsizetype have = m_buffer.size() - m_pos;
    LargeBuffer::reserve(line, have + unreadBytes() + 1); // + 1: room to see the end
    line.append(m_buffer.constData() + m_pos, have);
    m_buffer.clear();
    m_pos = 0;
    for (;;) {
        qsizetype room = line.capacity() - line.size();
        if (room == 0) { // the file grew while it was read
            LargeBuffer::reserve(line, line.size() + std::max(line.size() / 2, ChunkSize));
            room = line.capacity() - line.size();
        }
        const qsizetype from = line.size();
        line.resize(from + std::min(room, LongLineStep)); // within the room: nothing moves
        const long n = readSome(line.data() + from, line.size() - from);
        line.resize(from + n);
        if (n == 0) {
            m_ended = true;
            break;
        }
        const qsizetype end = from + lineEnd(line.constData() + from, n);
        if (end < line.size()) {
            m_buffer = QByteArray(line.constData() + end, line.size() - end);
            line.truncate(end);
            break;
        }
    }
    // The room the file's size promised and the line did not take is given
    // back; a large array shrinks in place.
    if (line.capacity() - line.size() > ChunkSize)
        line.squeeze();
    return line;
}

qsizetype TextFile::unreadBytes() const
{
    struct stat st;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0 || ::fstat(m_fd, &st) != 0 || st.st_size <= at)
        return 0;
    return qsizetype(st.st_size - at);
}

long TextFile::readSome(char *into, qsizetype size)
{
    long n;
    do {
        n = system().read(m_fd, into, static_cast<std::size_t>(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        fail(errno);
    return n;
}

bool TextFile::fillBuffer()
{
    if (m_fd < 0)
        return false;
    m_buffer.resize(ChunkSize);
    m_pos = 0;
    m_buffer.truncate(readSome(m_buffer.data(), m_buffer.size()));
    return !m_buffer.isEmpty();
}

void TextFile::write(const QByteArray &bytes)
{
    if (m_mode != Mode::Replace)
        throw EInOutError(FileNotOpenForOutput);
    if (m_fd < 0)
        throw EInOutError(FileNotOpen);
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

    flush();
    // EINVAL: a file system that cannot flush a file; its data stands anyway.
    if (system().fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    // Linux has closed the descriptor even when close reports EINTR, and the
    // data is already synced.
    if (system().close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (system().rename(m_temp.constData(), m_target.constData()) != 0)
        fail(errno);
    noteLiveTemp(m_temp, false);
    m_temp.clear();
    syncFolder(m_target);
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
    m_pos = 0;
    m_ended = true;
}

void TextFile::fail(int osError)
{
    discard();
    throw EInOutError(ioErrorCode(osError));
}
