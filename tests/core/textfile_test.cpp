// Text files: the classic line rules over real files, the OS errors as classic
// codes, and replacing a file without ever destroying the old one.

#include "core/textfile.h"

#include "faultysystem.h"
#include "testfiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/exceptions.h"

using TestFiles::codeOf;
using TestFiles::contents;
using TestFiles::entries;
using TestFiles::put;

namespace {

using Call = SystemCall;

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

void replaceWith(const QString &path, const QByteArray &bytes)
{
    TextFile file(path, TextFile::Mode::Replace);
    file.write(bytes);
    file.close();
}

QList<QByteArray> firstLines(TextFile &file, int count)
{
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines.append(file.readLine());
    return lines;
}

constexpr int CouldNotDropRoot = 253;

// Root passes every permission check, so an access test run as root would
// check nothing. As root the operation runs in a child process that has
// become "nobody"; the child's exit status carries the code it saw.
int codeWithoutPrivileges(const std::function<void()> &operation)
{
    if (::geteuid() != 0)
        return codeOf(operation);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::geteuid() == 0)
            ::_exit(CouldNotDropRoot);
        int code = 252;
        try {
            code = codeOf(operation);
        } catch (...) {
        }
        ::_exit(code >= 0 && code < 250 ? code : 252);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder that others may enter, for the unprivileged child.
QString sharedFolder(const QTemporaryDir &dir, const QString &name, mode_t mode)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString path = dir.filePath(name);
    QDir().mkdir(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

constexpr char TempSuffix[] = ".kelvane-tmp";

// How this program starts the name of a temporary file for `path`, up to the
// writer's process number, as a save in progress shows it in the folder.
QByteArray temporaryStem(const QString &path)
{
    TextFile file(path, TextFile::Mode::Replace);
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QString &entry : entries(QFileInfo(path).path())) {
        const QByteArray name = QFile::encodeName(entry);
        // PID-RANDOM.kelvane-tmp, RANDOM of eight digits.
        const qsizetype end = name.size() - qsizetype(sizeof TempSuffix - 1) - 9 - pid.size();
        if (name.endsWith(TempSuffix) && end > 0 && name.mid(end, pid.size()) == pid)
            return name.left(end);
    }
    return {};
}

// A process number that no process has now.
QByteArray goneProcess()
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return QByteArray::number(qint64(gone));
}

} // namespace

TEST(TextFileErrorCode, MapsOsErrorsToClassicCodesAndMessages)
{
    struct Row
    {
        int osError;
        int code;
        const char *message;
    };
    const Row rows[] = {
        {ENOENT, 2, "File not found"},
        {ENOTDIR, 3, "Invalid filename"},
        {ENAMETOOLONG, 3, "Invalid filename"},
        {ELOOP, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {EROFS, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},
        {EDQUOT, 101, "Disk full"},
        {EIO, 31, "I/O error 31"},
        {EBUSY, 32, "I/O error 32"},
        // An error with no classic name must not borrow one: ENETUNREACH is
        // 101 on Linux, which is "Disk full" in the classic table.
        {ENETUNREACH, 1000 + ENETUNREACH, "I/O error 1101"},
        {ESTALE, 1000 + ESTALE, "I/O error 1116"},
    };
    for (const Row &row : rows) {
        const int code = TextFile::ioErrorCode(row.osError);
        EXPECT_EQ(code, row.code) << std::strerror(row.osError);
        EXPECT_EQ(EInOutError(code).message(), row.message) << std::strerror(row.osError);
    }
}

TEST(TextFileReading, SmallPiecesReadLikeTheWholeText)
{
    // Line ends and 0x1A falling on the border between two reads of the file.
    const QByteArray texts[] = {
        "Call the bank\r\n10:30:00PM\r\nthird\r\n",
        "a\rb\rc",
        "a\r\n\r\nb",
        "a\r\r\nb\n\r",
        "a\r\x1A\nb",
        "ab\x1A\r\ncd",
        "\n\n\r\n",
        "",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.qkr");
    for (const QByteArray &text : texts) {
        put(path, text);
        TextFile whole(path, TextFile::Mode::Read);
        const QList<QByteArray> expected = firstLines(whole, 4);
        for (std::size_t piece : {1, 2, 3}) {
            FaultySystem system;
            system.cutReadsTo(piece);
            TextFile file(path, TextFile::Mode::Read);
            EXPECT_EQ(firstLines(file, 4), expected)
                << text.toPercentEncoding().constData() << " in pieces of " << piece;
        }
    }
}

// A line longer than one read of the file is read on in steps straight into
// its own array; its end may fall anywhere, at the border of a read too, and
// what a step read past it is where the next line starts.
TEST(TextFileReading, LongLinesEndWhereverTheirEndFalls)
{
    constexpr qsizetype Chunk = 64 * 1024;  // one read of a short line
    constexpr qsizetype Step = 1024 * 1024; // one read of a long line
    const qsizetype lengths[] = {Chunk - 1,        Chunk,        Chunk + 1,
                                 Chunk + Step - 1, Chunk + Step, Chunk + Step + 1,
                                 3 * Step + 17};
    const struct
    {
        const char *what;
        QByteArray end;
        QByteArray second;
    } ends[] = {
        {"CR LF", "\r\n", "next"},
        {"CR", "\r", "next"},
        {"CR, then a LF of the next line", "\r\n\n", "\nnext"},
        {"0x1A", "\x1A", ""},
        {"the end of the file", "", ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("long.qkr");
    for (const qsizetype length : lengths) {
        QByteArray line(length, 'x');
        line[0] = 'a';
        line[length - 1] = 'z';
        for (const auto &end : ends) {
            put(path, line + end.end + (end.end.isEmpty() ? "" : "next\r\nthird"));
            TextFile file(path, TextFile::Mode::Read);
            const QByteArray first = file.readLine();
            EXPECT_TRUE(first == line)
                << end.what << " after " << length << " bytes: read " << first.size() << " bytes";
            EXPECT_EQ(file.readLine(), end.second) << end.what << " after " << length << " bytes";
        }
    }
}

// The file's size at the start of a long line is only where its room ends;
// a file that grows meanwhile is read to its new end.
TEST(TextFileReading, ALineOfAGrowingFileIsReadToItsEnd)
{
    class GrowingFile final : public TextFile::System
    {
    public:
        explicit GrowingFile(QString path) : m_path(std::move(path)) { TextFile::setSystem(this); }
        ~GrowingFile() override { TextFile::setSystem(nullptr); }
        long read(int fd, void *buffer, std::size_t size) override
        {
            if (++m_reads == 2) { // the long line's first step
                QFile file(m_path);
                if (file.open(QIODevice::Append))
                    file.write(QByteArray(3 * 1024 * 1024, 'g') + "\r\n");
            }
            return TextFile::System::read(fd, buffer, size);
        }

    private:
        QString m_path;
        int m_reads = 0;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("growing.qkr");
    put(path, QByteArray(200 * 1024, 'x'));
    const GrowingFile growing(path);
    TextFile file(path, TextFile::Mode::Read);
    const QByteArray line = file.readLine();
    EXPECT_TRUE(line == QByteArray(200 * 1024, 'x') + QByteArray(3 * 1024 * 1024, 'g'))
        << "read " << line.size() << " bytes";
    EXPECT_EQ(file.readLine(), "");
}

TEST(TextFileReading, OpenFailuresGiveClassicCodes)
{
    QTemporaryDir dir;
    put(dir.filePath("plain"), "x\r\n");
    QDir(dir.path()).mkdir("folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    struct Row
    {
        const char *what;
        QString path;
        int code;
    };
    const Row rows[] = {
        {"a missing file", dir.filePath("missing.qkr"), 2},
        {"a missing folder", dir.filePath("nofolder/a.qkr"), 3},
        {"a file used as a folder", dir.filePath("plain/a.qkr"), 3},
        {"a name too long", dir.filePath(QString(300, 'n')), 3},
        {"a folder", dir.filePath("folder"), 5},
        {"a pipe, which could feed an endless line", dir.filePath("pipe"), 5},
        {"a device", "/dev/zero", 5},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(codeOf([&] { TextFile file(row.path, TextFile::Mode::Read); }), row.code)
            << row.what;
    }
}

TEST(TextFileReading, UnreadableFileIsAccessDenied)
{
    QTemporaryDir dir;
    const QString folder = sharedFolder(dir, "shared", 0755);
    const QString path = folder + "/secret.qkr";
    put(path, "Call the bank\r\n10:30:00PM\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0200);

    const int code = codeWithoutPrivileges([&] { TextFile file(path, TextFile::Mode::Read); });
    if (code == CouldNotDropRoot)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(code, 5) << "a file without read access";
}

TEST(TextFileReading, FailedReadRaisesAndEndsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "Call the bank\r\n10:30:00PM\r\n");
    FaultySystem system;
    system.failOn(Call::Read, EIO);
    TextFile file(path, TextFile::Mode::Read);
    try {
        file.readLine();
        FAIL() << "a failing read went unreported";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.code(), 31);
        EXPECT_EQ(error.message(), "I/O error 31");
    }
    EXPECT_EQ(file.readLine(), "") << "nothing more after the failure";
}

TEST(TextFileErrors, TooManyOpenFilesIsCode4)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "old\r\n");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0; // every further open fails with EMFILE
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const int readCode = codeOf([&] { TextFile file(path, TextFile::Mode::Read); });
    const int replaceCode = codeOf([&] { replaceWith(path, "new\r\n"); });
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(readCode, 4);
    EXPECT_EQ(replaceCode, 4);
    EXPECT_EQ(contents(path), "old\r\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"});
}

TEST(TextFileReplacing, WritesExactlyTheBytesAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");

    replaceWith(path, "Call the bank\r\n10:30:00PM\r\n");
    EXPECT_EQ(contents(path), "Call the bank\r\n10:30:00PM\r\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(path) & 07777, 0666 & ~mask) << "a new file gets the usual permissions";

    // A large text goes out in several writes; an existing file is replaced
    // without a question, whatever it held.
    const QByteArray large(300 * 1024, 'x');
    replaceWith(path, large);
    EXPECT_EQ(contents(path), large);
    replaceWith(path, "");
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"});
}

TEST(TextFileReplacing, KeepsThePermissionsAndOwnerOfTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "old");
    const QByteArray name = QFile::encodeName(path);
    // Shared with the group: bits the usual umask would strip from a new file.
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }

    const mode_t mask = ::umask(022);
    replaceWith(path, "new");
    ::umask(mask);

    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(modeOf(path) & 07777, 0664u);
    if (root) {
        struct stat st = {};
        ::stat(name.constData(), &st);
        EXPECT_EQ(st.st_uid, 65534u) << "the file changed hands by being saved";
    }
}

TEST(TextFileReplacing, WritesThroughASymbolicLink)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    const QString real = dir.filePath("real/a.qkr");
    put(real, "old");
    ::chmod(QFile::encodeName(real).constData(), 0600);
    const QString link = dir.filePath("link.qkr");
    // Relative links, as users make them.
    ASSERT_EQ(::symlink("real/a.qkr", QFile::encodeName(link).constData()), 0);
    const QString dangling = dir.filePath("dangling.qkr");
    ASSERT_EQ(::symlink("real/new.qkr", QFile::encodeName(dangling).constData()), 0);

    replaceWith(link, "through the link");
    replaceWith(dangling, "made where it points");

    EXPECT_TRUE(S_ISLNK(modeOf(link))) << "the link itself stays a link";
    EXPECT_EQ(contents(real), "through the link");
    EXPECT_EQ(modeOf(real) & 07777, 0600u);
    EXPECT_TRUE(S_ISLNK(modeOf(dangling)));
    EXPECT_EQ(contents(dir.filePath("real/new.qkr")), "made where it points");
    EXPECT_EQ(entries(dir.filePath("real")), (QStringList{"a.qkr", "new.qkr"}));
}

TEST(TextFileReplacing, FailureAtAnyStepLeavesTheOldFileAndNoTemporary)
{
    struct Row
    {
        Call call;
        int osError;
        int code;
    };
    const Row rows[] = {
        // The file itself may not be written; then the folder may not.
        {Call::Open, EACCES, 5},
        {Call::Create, EACCES, 5},
        {Call::Create, EMFILE, 4},
        {Call::Write, ENOSPC, 101},
        {Call::Write, EDQUOT, 101},
        {Call::Fsync, EIO, 31},
        // Network file systems may report a full disk only when closing.
        {Call::Close, ENOSPC, 101},
        {Call::Rename, EBUSY, 32},
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.qkr");
        put(path, "old reminder\r\n10:30:00PM\r\n");
        FaultySystem system;
        system.failOn(row.call, row.osError);

        EXPECT_EQ(codeOf([&] { replaceWith(path, "new\r\n"); }), row.code)
            << callName(row.call) << " failing with " << std::strerror(row.osError);
        EXPECT_EQ(contents(path), "old reminder\r\n10:30:00PM\r\n")
            << "old file damaged when " << callName(row.call) << " failed";
        EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"})
            << "left behind when " << callName(row.call) << " failed";
    }
}

TEST(TextFileReplacing, UnfinishedReplacementIsDiscarded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "old");
    {
        TextFile file(path, TextFile::Mode::Replace);
        file.write(QByteArray(100 * 1024, 'x')); // some of it already on disk
    }
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"});
}

TEST(TextFileReplacing, RefusesNamesThatCannotBeAFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    put(dir.filePath("folder/inside"), "kept");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    struct Row
    {
        const char *what;
        QString path;
        int code;
    };
    const Row rows[] = {
        {"a missing folder", dir.filePath("nofolder/a.qkr"), 3},
        {"a folder", dir.filePath("folder"), 5},
        {"a name ending in a slash", dir.filePath("new/"), 3},
        {"a pipe", dir.filePath("pipe"), 5},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(codeOf([&] { replaceWith(row.path, "x"); }), row.code) << row.what;
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"folder", "pipe"}));
    EXPECT_EQ(contents(dir.filePath("folder/inside")), "kept");
    EXPECT_TRUE(S_ISFIFO(modeOf(dir.filePath("pipe"))));
}

TEST(TextFileReplacing, ReadOnlyFolderOrFileIsAccessDenied)
{
    QTemporaryDir dir;
    // A writable file in a folder that is not: the new file cannot be made
    // beside it. A read-only file in a writable folder: renaming over it
    // would work, but the user may not change it.
    const QString lockedFolder = sharedFolder(dir, "locked", 0777);
    put(lockedFolder + "/a.qkr", "old");
    ::chmod(QFile::encodeName(lockedFolder + "/a.qkr").constData(), 0666);
    ::chmod(QFile::encodeName(lockedFolder).constData(), 0555);
    const QString writableFolder = sharedFolder(dir, "open", 0777);
    put(writableFolder + "/a.qkr", "old");
    ::chmod(QFile::encodeName(writableFolder + "/a.qkr").constData(), 0444);

    for (const QString &folder : {lockedFolder, writableFolder}) {
        const int code = codeWithoutPrivileges([&] { replaceWith(folder + "/a.qkr", "new"); });
        if (code == CouldNotDropRoot)
            GTEST_SKIP() << "cannot become an unprivileged user here";
        EXPECT_EQ(code, 5) << folder.toStdString();
        EXPECT_EQ(contents(folder + "/a.qkr"), "old") << folder.toStdString();
        EXPECT_EQ(entries(folder), QStringList{"a.qkr"}) << folder.toStdString();
    }
    ::chmod(QFile::encodeName(lockedFolder).constData(), 0755); // lets the cleanup in
}

void rewriteWith(const QString &path, const QByteArray &bytes)
{
    TextFile file(path, TextFile::Mode::ReplaceOrRewrite);
    file.write(bytes);
    file.close();
}

// Where the folder takes no new file but the file itself may be written, the
// file is written over in place; anything else that keeps the temporary file
// from being made still fails before the old file is touched.
TEST(TextFileRewriting, AFolderThatTakesNoNewFileHasTheFileWrittenInPlace)
{
    const QByteArray old = "a much longer old reminder\r\n10:30:00PM\r\n";
    struct Row
    {
        const char *what;
        int createError;
        QByteArray written;
        int code;
        const char *content; // nullptr: as far as it was written
        Call alsoFailing = Call::None;
        int alsoError = 0;
    };
    const QByteArray longer = QByteArray(100 * 1024, 'l') + "\r\n";
    const Row rows[] = {
        {"access denied, shorter bytes", EACCES, "new\r\n", 0, "new\r\n"},
        {"not permitted, longer bytes", EPERM, longer, 0, longer.constData()},
        {"no bytes", EACCES, "", 0, ""},
        {"a read-only file system", EROFS, "new\r\n", 5, old.constData()},
        {"no room for a new file", ENOSPC, "new\r\n", 101, old.constData()},
        {"too many open files", EMFILE, "new\r\n", 4, old.constData()},
        {"in place, the disk full while writing", EACCES, longer, 101, nullptr, Call::Write,
         ENOSPC},
        {"in place, cutting the old tail fails", EACCES, "new\r\n", 31, nullptr, Call::Ftruncate,
         EIO},
        {"in place, the flush fails", EACCES, "new\r\n", 31, nullptr, Call::Fsync, EIO},
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.qkr");
        put(path, old);
        ::chmod(QFile::encodeName(path).constData(), 0640);
        FaultySystem system(Call::Create, row.createError);
        system.failOn(row.alsoFailing, row.alsoError);

        EXPECT_EQ(codeOf([&] { rewriteWith(path, row.written); }), row.code) << row.what;
        if (row.content) {
            EXPECT_TRUE(contents(path) == row.content) << row.what << ": " << contents(path).size();
        }
        EXPECT_EQ(modeOf(path) & 07777, 0640u) << row.what;
        EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"}) << row.what;
    }
}

TEST(TextFileRewriting, OnlyAnExistingFileIsWrittenInPlaceAndOnlyAtClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "old\r\n");
    FaultySystem system(Call::Create, EACCES);
    {
        TextFile file(path, TextFile::Mode::ReplaceOrRewrite);
        file.write(QByteArray(100 * 1024, 'x'));
        EXPECT_EQ(contents(path), "old\r\n") << "written over before the file was closed";
    }
    EXPECT_EQ(contents(path), "old\r\n") << "an unfinished save changed the file";
    EXPECT_EQ(codeOf([&] { rewriteWith(dir.filePath("new.qkr"), "new\r\n"); }), 5)
        << "a new file in a folder that takes none";
    EXPECT_EQ(entries(dir.path()), QStringList{"a.qkr"});
}

// The same with a real folder the user may not write (as root in a child that
// has become "nobody", since root may write any folder): a file of theirs is
// saved in place, keeping its mode; a new one is refused.
TEST(TextFileRewriting, AReadOnlyFolderOfTheUserHasTheirFileWrittenInPlace)
{
    QTemporaryDir dir;
    const QString folder = sharedFolder(dir, "locked", 0777);
    const QString path = folder + "/a.qkr";
    put(path, "old reminder\r\n10:30:00PM\r\n");
    const QByteArray name = QFile::encodeName(path);
    ::chmod(name.constData(), 0644);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0555);

    const int rewritten =
        codeWithoutPrivileges([&] { rewriteWith(path, "new\r\n11:00:00AM\r\n"); });
    const int created = codeWithoutPrivileges([&] { rewriteWith(folder + "/b.qkr", "new"); });
    const int replaced = codeWithoutPrivileges([&] { replaceWith(path, "replaced"); });
    ::chmod(QFile::encodeName(folder).constData(), 0755); // lets the cleanup in
    if (rewritten == CouldNotDropRoot)
        GTEST_SKIP() << "cannot become an unprivileged user here";

    EXPECT_EQ(rewritten, 0) << "the user's own file was not saved";
    EXPECT_EQ(contents(path), "new\r\n11:00:00AM\r\n");
    EXPECT_EQ(modeOf(path) & 07777, 0644u);
    EXPECT_EQ(created, 5) << "a new file in a folder the user may not write";
    EXPECT_EQ(replaced, 5) << "a plain replacement needs a file beside it";
    EXPECT_EQ(entries(folder), QStringList{"a.qkr"});
}

// A real full disk: a tiny memory file system, which root may mount. Where
// mounting is not allowed the case is skipped; the failing write above stands
// in for it.
TEST(TextFileReplacing, FullDiskLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QDir().mkdir(disk);
    const QByteArray mountPoint = QFile::encodeName(disk);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    struct Unmount
    {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString path = disk + "/a.qkr";
    put(path, "old reminder\r\n10:30:00PM\r\n");
    {
        // Fill every last page of the disk.
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }

    EXPECT_EQ(codeOf([&] { replaceWith(path, "new reminder\r\n11:00:00AM\r\n"); }), 101);
    EXPECT_EQ(contents(path), "old reminder\r\n10:30:00PM\r\n");
    EXPECT_EQ(entries(disk), (QStringList{"a.qkr", "filler"}));
}

TEST(TextFileReplacing, AFileSystemThatCannotFlushStillSaves)
{
    // Some file systems answer fsync with EINVAL; the data stands anyway.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "old");
    FaultySystem system(Call::Fsync, EINVAL);
    EXPECT_EQ(codeOf([&] { replaceWith(path, "new\r\n"); }), 0);
    EXPECT_EQ(contents(path), "new\r\n");
}

// The rename is made durable too: the folder holding the file is synced after
// it. That sync failing does not undo a save that stands.
TEST(TextFileReplacing, TheFolderIsSyncedAfterTheRename)
{
    class Recorder final : public TextFile::System
    {
    public:
        explicit Recorder(int folderSyncError) : m_folderSyncError(folderSyncError) {}
        QStringList calls;

        int open(const char *path, int flags, unsigned mode) override
        {
            const int fd = System::open(path, flags, mode);
            if (flags & O_DIRECTORY) {
                calls << QStringLiteral("open folder ") + QFile::decodeName(path);
                m_folder = fd;
            }
            return fd;
        }
        int fsync(int fd) override
        {
            if (fd != m_folder) {
                calls << QStringLiteral("fsync file");
                return System::fsync(fd);
            }
            calls << QStringLiteral("fsync folder");
            if (m_folderSyncError == 0)
                return System::fsync(fd);
            errno = m_folderSyncError;
            return -1;
        }
        int rename(const char *from, const char *to) override
        {
            calls << QStringLiteral("rename");
            return System::rename(from, to);
        }
        int close(int fd) override
        {
            if (fd == m_folder) {
                calls << QStringLiteral("close folder");
                m_folder = -1;
            }
            return System::close(fd);
        }

    private:
        int m_folderSyncError;
        int m_folder = -1;
    };

    for (const int folderSyncError : {0, EIO}) {
        SCOPED_TRACE(std::strerror(folderSyncError));
        QTemporaryDir dir;
        const QString path = dir.filePath("a.qkr");
        put(path, "old");
        Recorder recorder(folderSyncError);
        TextFile::setSystem(&recorder);
        const int code = codeOf([&] { replaceWith(path, "new\r\n"); });
        TextFile::setSystem(nullptr);

        EXPECT_EQ(code, 0);
        EXPECT_EQ(contents(path), "new\r\n");
        EXPECT_EQ(recorder.calls,
                  (QStringList{"fsync file", "rename", "open folder " + dir.path() + "/",
                               "fsync folder", "close folder"}));
    }
}

TEST(TextFileReplacing, NextSaveOfAFileRemovesOnlyItsOwnTemporariesOfGoneWriters)
{
    // A process killed in the middle of a save cannot remove its temporary
    // file; the next save of the same file on this machine does. Anything
    // that only looks like one stays: a temporary file of another file, of
    // another machine sharing the folder (its process numbers mean nothing
    // here), of a writer still running, or named the old way.
    const QByteArray dead = goneProcess();
    const QByteArray running = QByteArray::number(qint64(::getppid()));
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    char hostName[256] = {};
    ASSERT_EQ(::gethostname(hostName, sizeof hostName - 1), 0);
    QByteArray host(hostName);
    for (char &c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_')
            c = '_';
    }

    QTemporaryDir dir;
    const QByteArray ours = temporaryStem(dir.filePath("c.qkr"));
    const QByteArray another = temporaryStem(dir.filePath("a.qkr"));
    ASSERT_TRUE(ours.endsWith('.' + host + '-')) << ours.constData();
    ASSERT_NE(ours, another);
    QByteArray otherMachine = ours;
    otherMachine.replace(otherMachine.size() - host.size() - 1, host.size(), "other_machine");
    const struct
    {
        QByteArray name;
        bool stays;
    } rows[] = {
        {ours + dead + "-00001f3a.kelvane-tmp", false},
        {ours + self + "-00000077.kelvane-tmp", false}, // an earlier process with our number
        {ours + running + "-0000002b.kelvane-tmp", true},
        {otherMachine + dead + "-00001f3a.kelvane-tmp", true},
        {another + dead + "-00001f3a.kelvane-tmp", true},
        {".c.qkr." + host + '-' + dead + "-00001f3a.kelvane-tmp", true},
        {".a.qkr." + dead + "-1f3a.tmp", true},
        {".c.qkr." + dead + "-1f3a.tmp", true},
        {ours + dead + "-1f3a.kelvane-tmp", true},
        {ours + "12x-00001f3a.kelvane-tmp", true},
        {".notes.tmp", true},
    };
    for (const auto &row : rows)
        put(dir.filePath(QString::fromLatin1(row.name)), "half a reminder");

    replaceWith(dir.filePath("c.qkr"), "new\r\n");
    QStringList expected{"c.qkr"};
    for (const auto &row : rows) {
        if (row.stays)
            expected.append(QString::fromLatin1(row.name));
    }
    expected.sort();
    QStringList left = entries(dir.path());
    left.sort();
    EXPECT_EQ(left, expected);
}

// Whose temporary file it is goes by the whole name: two names that share a
// long start, up to the longest name a folder holds, each keep their own.
TEST(TextFileReplacing, NamesSharingALongStartKeepTheirOwnTemporaries)
{
    const QByteArray longest(NAME_MAX - 5, 'n');
    const struct
    {
        const char *what;
        QByteArray saved, other;
    } rows[] = {
        {"40 bytes alike", "reminder-file-with-a-long-name-number-0001.QKR",
         "reminder-file-with-a-long-name-number-0002.QKR"},
        {"the longest names", longest + "1.QKR", longest + "2.QKR"},
        {"one name the start of the other", "reminder-file-with-a-long-name-number-0001.QKR",
         "reminder-file-with-a-long-name-number-0001.QKR.QKR"},
    };
    const QByteArray dead = goneProcess();
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString saved = dir.filePath(QFile::decodeName(row.saved));
        const QString other = dir.filePath(QFile::decodeName(row.other));
        const QByteArray savedStale = temporaryStem(saved) + dead + "-00001f3a.kelvane-tmp";
        const QByteArray otherStale = temporaryStem(other) + dead + "-00001f3a.kelvane-tmp";
        ASSERT_LE(savedStale.size(), NAME_MAX) << row.what;
        put(dir.filePath(QFile::decodeName(savedStale)), "half a reminder");
        put(dir.filePath(QFile::decodeName(otherStale)), "half of another reminder");

        EXPECT_EQ(codeOf([&] { replaceWith(saved, "new\r\n"); }), 0) << row.what;
        EXPECT_EQ(contents(saved), "new\r\n") << row.what;
        QStringList expected{QFile::decodeName(row.saved), QFile::decodeName(otherStale)};
        expected.sort();
        QStringList left = entries(dir.path());
        left.sort();
        EXPECT_EQ(left, expected) << row.what;
    }
}

// A whole-file read takes a regular file up to its bound and nothing else: a
// pipe in the file's place must not make it wait, and a file past the bound
// is not taken into memory.
TEST(TextFileWholeRead, ReadsOnlyARegularFileWithinItsBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("whole");
    put(path, "0123456789");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        const char *name;
        QString path;
        qint64 maxBytes;
        std::optional<IoError::Kind> error; // none: read
        QByteArray bytes;
    };
    const Case cases[] = {
        {"within the bound", path, 10, std::nullopt, "0123456789"},
        {"past the bound", path, 9, IoError::Kind::TooLarge, ""},
        {"missing", dir.filePath("none"), 10, IoError::Kind::Missing, ""},
        {"a pipe", fifo, 10, IoError::Kind::Unreadable, ""},
        {"a folder", dir.path(), 10, IoError::Kind::Unreadable, ""},
    };
    for (const Case &c : cases) {
        const IoResult<TextFile::Whole> result = TextFile::readWhole(c.path, c.maxBytes);
        EXPECT_EQ(result ? std::nullopt : std::optional(result.error().kind), c.error) << c.name;
        if (result) {
            EXPECT_EQ(result->bytes, c.bytes) << c.name;
            EXPECT_EQ(result->info.st_size, c.bytes.size()) << c.name;
        }
    }
}
