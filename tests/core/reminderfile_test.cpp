// The reminder file: its two lines byte for byte, files from other systems,
// the errors an open or a save reports, and saves that never lose a file.
// Real OS conditions behind the errors (no permission as a plain user, a full
// disk, too many open files) are tested with the text file itself; here the
// OS calls are made to fail so that the reminder-level promises can be checked.

#include "core/reminderfile.h"

#include "faultysystem.h"
#include "sanitizer.h"
#include "testfiles.h"

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/ansitext.h"
#include "core/exceptions.h"
#include "core/reminderfilename.h"
#include "core/textfile.h"
#include "core/timefield.h"

using TestFiles::codeOf;
using TestFiles::contents;
using TestFiles::entries;
using TestFiles::put;

namespace {

// KV_TEST_DATA has to be a string literal, as it is joined to the next one when compiled. The
// slash at the end lets file names be appended directly.
const QString Fixtures = QStringLiteral(KV_TEST_DATA "/reminders/");

using Call = SystemCall;

struct ReminderFileContent
{
    QByteArray message;
    QByteArray time;
};

// The two lines as opening the file puts them into the transfer slots.
ReminderFileContent readBack(const QString &path)
{
    // Both slots start empty, so a line that was never read looks the same as an empty one here.
    // Tests that need the difference fill the slots with old text first.
    ReminderFileContent content;
    readReminderFile(path, content.message, content.time);
    return content;
}

// Percent-encoding makes NUL, CR and bytes that are not text visible in a failure message, and the
// cut to 60 bytes keeps a line of many megabytes from filling the log.
std::string shown(const QByteArray &bytes)
{
    return bytes.left(60).toPercentEncoding(" :").toStdString();
}

// A file of `size` bytes that takes next to no room on disk: the given
// pieces at their places, holes of NUL bytes between them.
void putSparse(const QString &path, qint64 size, const QList<QPair<qint64, QByteArray>> &pieces)
{
    // Truncating first clears what an earlier row left at the same path. A failed ASSERT leaves
    // only this helper, and the caller goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The size is set before the pieces are written. They have to fit inside it, because a write
    // past the end would make the file larger than the row says.
    ASSERT_TRUE(file.resize(size));
    for (const auto &[at, bytes] : pieces) {
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
}

// Sent through a pipe as raw bytes, so it may hold only plain data and no QString or QByteArray,
// whose pointers would mean nothing in the parent. The -1 values remain when the child gives no
// report.
struct OpenedInChild
{
    int code = -1;         // the EInOutError's code; 0 when it opened
    long peakKiB = -1;     // the most memory it took on top of what it held
    qsizetype caption = 0; // characters of the caption laid out
    char time[16] = {};    // what the time field was given, in Latin-1
    // The text may contain NUL bytes, so its end cannot be found by looking for one.
    int timeLength = 0;
};

// Opens a reminder file as the Open command does before it makes the window:
// the lines read into the slots, the start of the message decoded for the
// caption and the message field, the time line made what the time field is
// given. In a child process, whose memory is its own to measure.
OpenedInChild openInChild(const QString &path)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    // The peak that getrusage reports never goes down again within a process. A child for each
    // file keeps one row's peak from hiding the next one's.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        OpenedInChild opened;
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        // Everything that allocates for the open runs inside this call, between the two
        // measurements, and an error becomes a code instead of leaving the child as an exception.
        opened.code = codeOf([&] {
            QByteArray message, time;
            readReminderFile(path, message, time);
            // Only the first 65536 characters are asked for, so a message of 100 MB is not decoded
            // as a whole just for the caption.
            opened.caption = AnsiText::fromBytes(message).start(65536).size();
            // At most 15 characters are kept, which fits the 16 places of `time`. toLatin1 gives
            // one byte for each UTF-16 unit, so the bound holds for the bytes too.
            const QByteArray field =
                timeTextForField(AnsiText::fromBytes(time), u':').left(15).toLatin1();
            std::copy(field.begin(), field.end(), opened.time);
            opened.timeLength = int(field.size());
        });
        ::getrusage(RUSAGE_SELF, &after);
        // The peak counts memory that has already been freed, so a short-lived second copy of the
        // file would show up here. On Linux the figure is in KiB.
        opened.peakKiB = after.ru_maxrss - before.ru_maxrss;
        // The child leaves through _exit, so it neither runs the exit handlers it shares with the
        // test program nor goes on with the remaining tests.
        const bool sent = ::write(pipe[1], &opened, sizeof opened) == sizeof opened;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent has closed its own writing end by now. Otherwise a child that died without
    // writing would leave the read below waiting forever.
    OpenedInChild opened;
    // A failed fork or a short read resets the whole report, so the caller sees code -1 and not a
    // half-filled struct.
    if (child < 0 || ::read(pipe[0], &opened, sizeof opened) != sizeof opened)
        opened = {};
    ::close(pipe[0]);
    // Collects the child after its report is read, so no finished process is left over for each
    // row.
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return opened;
}

} // namespace

TEST(ReminderFileFormat, ReadsTwoLinesByTheClassicRules)
{
    struct Row
    {
        const char *what;
        QByteArray data, message, time;
    };
    // For the row with every byte value: 0x00 to 0x0C are the message, with 0x0A inside as text.
    // 0x0D ends it, and as 0x0E is no LF, the time starts there and stops before 0x1A. That makes
    // 13 and 12 bytes.
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte.append(char(byte));
    // A CR ends a line and takes one directly following LF with it; a LF anywhere else is text.
    // 0x1A ends the file wherever it stands, so in "a\r", 0x1A, "\nb" the second line is empty and
    // b is never reached. Only two lines are read, and no byte is changed or decoded on the way.
    const Row rows[] = {
        {"CR LF line ends", "Call the bank\r\n10:30:00PM\r\n", "Call the bank", "10:30:00PM"},
        {"CR alone ends a line", "Call the bank\r10:30:00PM\r", "Call the bank", "10:30:00PM"},
        {"LF alone is part of the line", "Call\nthe bank\n10:30:00PM\n",
         "Call\nthe bank\n10:30:00PM\n", ""},
        {"LF before a CR stays in the line", "a\n\rb", "a\n", "b"},
        {"only the first LF after a CR belongs to it", "a\r\n\nb\r\n", "a", "\nb"},
        {"an empty line between", "a\r\rb", "a", ""},
        {"last line needs no end", "a\r\nb", "a", "b"},
        {"empty file", "", "", ""},
        {"only CR", "\r", "", ""},
        {"only LF", "\n", "\n", ""},
        {"0x1A first", "\x1Arest\r\nof it\r\n", "", ""},
        {"0x1A inside the message", "Call\x1Athe bank\r\n10:30:00PM\r\n", "Call", ""},
        {"0x1A inside the time", "a\r\n10:30\x1A:00PM\r\n", "a", "10:30"},
        {"0x1A right after a CR", "a\r\x1A\nb", "a", ""},
        {"lines after the second ignored", "a\r\nb\r\nc\r\n", "a", "b"},
        {"NUL bytes kept", QByteArray("a\0b\r\n\0\r\n", 8), QByteArray("a\0b", 3),
         QByteArray(1, '\0')},
        {"300 characters read whole", QByteArray(300, 'm') + "\r\nt", QByteArray(300, 'm'), "t"},
        {"code-page bytes untouched", "Caf\xE9\r\n\xFF\xFE\r\n", "Caf\xE9", "\xFF\xFE"},
        {"every byte value", everyByte, everyByte.left(0x0D), everyByte.mid(0x0E, 0x1A - 0x0E)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.QKR");
    for (const Row &row : rows) {
        put(path, row.data);
        const ReminderFileContent content = readBack(path);
        EXPECT_EQ(content.message, row.message) << row.what << ": " << shown(content.message);
        EXPECT_EQ(content.time, row.time) << row.what << ": " << shown(content.time);
    }
}

TEST(ReminderFileFormat, WritesMessageCrLfTimeCrLfAndNothingMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.QKR");
    writeReminderFile(path, "Call the bank", "10:30:00PM");
    const QByteArray bytes = contents(path);
    EXPECT_EQ(bytes, "Call the bank\r\n10:30:00PM\r\n");
    // 13 bytes of message, 10 of time and two line ends of 2 make 27, so there is no room for an
    // end mark or a third line.
    EXPECT_EQ(bytes.size(), 27);
    // Written over the longer file from above, so bytes left over from it would show as well.
    writeReminderFile(path, "", "");
    EXPECT_EQ(contents(path), "\r\n\r\n") << "empty texts write empty lines";
}

TEST(ReminderFile, SavedReminderOpensAsTheSameReminder)
{
    struct Row
    {
        const char *what;
        QByteArray message, time;
    };
    // None of the texts holds a CR or a 0x1A, as either would end the line early when read back. A
    // LF is harmless, because alone it does not end a line.
    const Row rows[] = {
        {"ordinary", "Call the bank", "10:30:00PM"},
        {"empty message", "", "10:30:00PM"},
        {"empty time", "Call the bank", ""},
        {"both empty", "", ""},
        {"unfilled time field", "x", "  :  :    "},
        {"Windows-1252 bytes", "Caf\xE9 \x80", "10:30:00PM"},
        {"UTF-8 bytes", "Caf\xC3\xA9", "10:30:00PM"},
        {"a LF inside the message", "two\nparts", "10:30:00PM"},
        {"a long message", QByteArray(5000, 'm'), "10:30:00PM"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("a.QKR");
    for (const Row &row : rows) {
        writeReminderFile(path, row.message, row.time);
        // The bytes are checked before the file is read back, so a writer and a reader that make
        // matching mistakes cannot pass together.
        EXPECT_EQ(contents(path), row.message + "\r\n" + row.time + "\r\n") << row.what;
        const ReminderFileContent read = readBack(path);
        EXPECT_EQ(read.message, row.message) << row.what;
        EXPECT_EQ(read.time, row.time) << row.what;
    }
    // Nine saves to one path leave one file, so whatever else a save may create has to be gone
    // when it returns.
    EXPECT_EQ(entries(dir.path()), QStringList{"a.QKR"});
}

TEST(ReminderFile, FilesFromOtherEditorsOpen)
{
    struct Row
    {
        const char *file;
        QByteArray message, time;
    };
    // A file with LF alone has no line end by these rules, so all of it becomes the message and
    // the time is empty. In the last row the text is put together from two literals, because
    // \x8020 would be read as one escape.
    const Row rows[] = {
        {"program.qkr", "Call the bank", "10:30:00PM"},
        {"cr-only.qkr", "Call the bank", "10:30:00PM"},
        {"lf-only.qkr", "Call the bank\n10:30:00PM\n", ""},
        {"ctrlz-in-message.qkr", "Call", ""},
        {"one-line.qkr", "Call the bank", ""},
        {"three-lines.qkr", "Call the bank", "10:30:00PM"},
        {"empty.qkr", "", ""},
        {"windows-1252.qkr", QByteArray("Pay Jos\xE9 \x80") + "20 \x96 rent", "10:30:00PM"},
    };
    for (const Row &row : rows) {
        const ReminderFileContent read = readBack(Fixtures + row.file);
        EXPECT_EQ(read.message, row.message) << row.file;
        EXPECT_EQ(read.time, row.time) << row.file;
    }
}

TEST(ReminderFile, OpenThenSaveUnchangedKeepsEveryByte)
{
    // Both files show the same text; each goes back with its own bytes.
    QTemporaryDir dir;
    // One fixture holds é, € and – as single bytes and the other as UTF-8. A save that settled on
    // one encoding would change one of the two files.
    for (const char *name : {"windows-1252.qkr", "utf-8.qkr"}) {
        const QByteArray original = contents(Fixtures + name);
        const ReminderFileContent read = readBack(Fixtures + name);
        const AnsiText message = AnsiText::fromBytes(read.message);
        const AnsiText time = AnsiText::fromBytes(read.time);
        EXPECT_EQ(message.display(), u"Pay José €20 – rent"_qs) << name;

        const QString saved = dir.filePath(name);
        // The text handed back is exactly the text shown, as when the user edits nothing. bytesFor
        // then has to return the bytes that were read, and not a new encoding of the display text.
        writeReminderFile(saved, message.bytesFor(message.display()),
                          time.bytesFor(time.display()));
        EXPECT_EQ(contents(saved), original) << name;
    }
}

TEST(ReminderFile, BadInputOpensWhatWasReadOrReportsTheError)
{
    QTemporaryDir dir;
    const QByteArray longLine(10 * 1024 * 1024, 'x');
    // The signature of a picture file holds a CR LF and then a 0x1A.
    QByteArray picture("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 4096; ++i)
        picture.append(char((i * 167 + 13) % 256));
    // A row either names a file condition that `prepare` sets up for real, or a system call that
    // is made to fail with `osError`, for conditions that are hard to produce in a test.
    struct Row
    {
        const char *what;
        std::function<QString()> prepare; // gives the path to open
        int code;                         // 0: opens
        QByteArray message, time;         // what it opens as
        Call failing = Call::None;
        int osError = 0;
    };
    // The name and the bytes are captured by value because `prepare` runs later, in the loop, when
    // the arguments given here are gone. `dir` outlives the rows and can be held by reference.
    auto file = [&](const char *name, const QByteArray &bytes) {
        return [&dir, name, bytes] {
            put(dir.filePath(name), bytes);
            return dir.filePath(name);
        };
    };
    // Gone between the dialog and the read.
    auto removedBeforeRead = [&] {
        put(dir.filePath("removed.qkr"), "Call\r\n");
        QFile::remove(dir.filePath("removed.qkr"));
        return dir.filePath("removed.qkr");
    };
    // Odd content is no error: it opens as whatever the two lines hold. Errors differ by cause: 2
    // when only the file is missing, 3 when its folder is, 5 when access is denied or the path is
    // a folder, and 32 when the file is busy.
    const Row rows[] = {
        {"empty file", file("empty", ""), 0, "", ""},
        {"only CR", file("cr", "\r"), 0, "", ""},
        {"only LF", file("lf", "\n"), 0, "\n", ""},
        {"0x1A first", file("eof", "\x1Ano reminder\r\n10:30:00PM\r\n"), 0, "", ""},
        {"NUL bytes", file("nul", QByteArray("\0\0\r\n\0", 5)), 0, QByteArray(2, '\0'),
         QByteArray(1, '\0')},
        {"a 10 MB single line", file("long", longLine + "\r\n10:30:00PM"), 0, longLine,
         "10:30:00PM"},
        {"a picture file", file("picture", picture), 0, "\x89PNG", ""},
        {"a missing file", [&] { return dir.filePath("missing.qkr"); }, 2, {}, {}},
        {"a file removed before the read", removedBeforeRead, 2, {}, {}},
        {"a missing folder", [&] { return dir.filePath("gone/a.qkr"); }, 3, {}, {}},
        {"a folder", [&] { return dir.path(); }, 5, {}, {}},
        {"no read permission", file("denied", "Call\r\n"), 5, {}, {}, Call::Open, EACCES},
        {"a file held by another program", file("busy", "Call\r\n"), 32, {}, {}, Call::Open, EBUSY},
    };
    for (const Row &row : rows) {
        // The file is made before the fault is set up, so that the failing call is left for the
        // read under test.
        const QString path = row.prepare();
        // With old text in the slots, an empty line that was read differs from a slot that was
        // never touched.
        QByteArray message = "old message";
        QByteArray time = "old time";
        const FaultySystem system(row.failing, row.osError);
        const int code = codeOf([&] { readReminderFile(path, message, time); });
        EXPECT_EQ(code, row.code) << row.what;
        if (row.code == 0) {
            EXPECT_EQ(message, row.message) << row.what << ": " << shown(message);
            EXPECT_EQ(time, row.time) << row.what << ": " << shown(time);
        } else {
            // A file that cannot be opened must leave the reminder already held as it was;
            // clearing the slots before opening would lose it.
            EXPECT_EQ(message, "old message") << row.what << " changed the slot";
            EXPECT_EQ(time, "old time") << row.what << " changed the slot";
        }
    }
}

TEST(ReminderFile, FailureAfterTheFirstLineKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qkr");
    put(path, "Call\r\n10:30:00PM\r\n");
    QByteArray message = "old message";
    QByteArray time = "old time";
    // One byte a read: "Call", its CR, the look for a LF after it; the next
    // read, the first of line 2, fails.
    // Reads come one byte at a time, so the failure falls between the lines.
    FaultySystem system(Call::Read, EIO, 6);
    // Without this cut the 18 bytes of the file could arrive in one read, and the failure would
    // not fall between the two lines. Six reads succeed: four letters, the CR and the LF.
    system.cutReadsTo(1);

    EXPECT_EQ(codeOf([&] { readReminderFile(path, message, time); }), 31);
    // The message slot is filled as soon as its line is complete, so the caller can be left with a
    // new message beside the old time. This differs from a failed open, where both slots keep
    // their text.
    EXPECT_EQ(message, "Call") << "what was read before the failure is kept";
    EXPECT_EQ(time, "old time");
}

TEST(ReminderFile, SaveReplacesAnExistingFileWithoutAsking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.QKR");
    // Longer than the new text and with a third line, so a save that wrote over the start without
    // cutting the rest would be seen.
    put(path, "A much longer old reminder\r\n09:15:00AM\r\nand more\r\n");
    writeReminderFile(path, "Call the bank", "10:30:00PM");
    EXPECT_EQ(contents(path), "Call the bank\r\n10:30:00PM\r\n");
}

TEST(ReminderFile, FailedSaveLeavesTheOldFileAsItWas)
{
    struct Row
    {
        const char *what;
        const char *name;
        int code;
        const char *message;
        Call failing;
        int osError;
    };
    // The first, second and third rows fail through a faked call, the other two through real
    // conditions in the folder. In the disk-full row the old text has to survive a failing write,
    // so it may not be cut before the new bytes are stored.
    const Row rows[] = {
        {"disk full", "a.QKR", 101, "Disk full", Call::Write, ENOSPC},
        {"a new file in a read-only folder", "new.QKR", 5, "File access denied", Call::Create,
         EACCES},
        {"read-only file", "a.QKR", 5, "File access denied", Call::Open, EACCES},
        {"missing folder", "gone/a.QKR", 3, "Invalid filename", Call::None, 0},
        {"a folder of that name", "folder.QKR", 5, "File access denied", Call::None, 0},
    };
    for (const Row &row : rows) {
        // Each row gets a fresh folder, so a file left behind by one failure cannot affect the
        // listing of the next.
        QTemporaryDir dir;
        put(dir.filePath("a.QKR"), "old\r\n10:30:00PM\r\n");
        QDir(dir.path()).mkdir("folder.QKR");
        const FaultySystem system(row.failing, row.osError);

        const int code =
            codeOf([&] { writeReminderFile(dir.filePath(row.name), "new", "11:00:00AM"); });
        EXPECT_EQ(code, row.code) << row.what;
        EXPECT_EQ(EInOutError(code).message(), row.message) << row.what;
        // Checked in each row, also in those that save under another name: a failed save may not
        // touch its neighbours either.
        EXPECT_EQ(contents(dir.filePath("a.QKR")), "old\r\n10:30:00PM\r\n") << row.what;
        // No new.QKR and no half-written helper file may remain after the error.
        EXPECT_EQ(entries(dir.path()), (QStringList{"a.QKR", "folder.QKR"})) << row.what;
    }
}

TEST(ReminderFile, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.QKR");
    put(path, "A much longer old reminder\r\n09:15:00AM\r\n");
    // Only creating a file fails; opening the existing one still works. A save that depends on a
    // new file beside the old one therefore needs a second way. For a name that does not exist
    // yet, the same fault gives error 5.
    const FaultySystem system(Call::Create, EACCES);

    EXPECT_EQ(codeOf([&] { writeReminderFile(path, "Call the bank", "10:30:00PM"); }), 0);
    // The old text was longer, so saving in place also has to shorten the file.
    EXPECT_EQ(contents(path), "Call the bank\r\n10:30:00PM\r\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.QKR"});
}

TEST(ReminderFileName, AppendsTheExtensionOnlyWhenMissing)
{
    struct Row
    {
        QString typed, saved;
    };
    // The extension counts only at the very end, with its dot and in any letter case, and its
    // spelling is kept as typed. So "a.qkr.bak" and "aqkr" both get one, and a folder called "my
    // reminders.qkr" does not stand in for the file's own.
    const Row rows[] = {
        {"a", "a.QKR"},
        {"a.QKR", "a.QKR"},
        {"a.qkr", "a.qkr"},
        {"a.Qkr", "a.Qkr"},
        {"a.QKR.QKR", "a.QKR.QKR"},
        {"a.txt", "a.txt.QKR"},
        {"a.qkr.bak", "a.qkr.bak.QKR"},
        {"aqkr", "aqkr.QKR"},
        {"a.QK", "a.QK.QKR"},
        {"/home/me/my reminders.qkr/bank", "/home/me/my reminders.qkr/bank.QKR"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(withReminderExtension(row.typed), row.saved) << row.typed.toStdString();
        // Applying the rule twice has to change nothing, or each save under the proposed name
        // would add another extension.
        EXPECT_EQ(withReminderExtension(withReminderExtension(row.typed)), row.saved)
            << "saving again under the proposed name: " << row.typed.toStdString();
    }
}

// A reminder file costs about its own size in memory while it is opened, and
// one larger than any reminder is refused before it is read.
TEST(ReminderFileMemory, OpeningTakesAboutTheFileSizeAndAHugeFileIsRefused)
{
    if (!Sanitizer::residentMemoryMeasurable)
        GTEST_SKIP() << "the address sanitizer adds its own memory to every allocation";
    // A million bytes, not 1024 times 1024; the bounds and messages further down count in KiB and
    // MiB.
    constexpr qint64 MB = 1000 * 1000;
    constexpr qint64 Cap = MaxReminderFileBytes;
    const QByteArray time = "10:30:00PM\r\n";
    struct Row
    {
        const char *what;
        qint64 size;
        QList<QPair<qint64, QByteArray>> pieces;
        int code;
        QByteArray timeGiven;
    };
    // The holes between the pieces read as NUL bytes, which are ordinary text to the reader, so
    // they form the long lines. In the time line row, 100 MB of NULs stand before the time, and
    // the field is given just two of them with it. That literal is split because \010 would be one
    // octal escape, and its length is given because it starts with NULs. The two rows around Cap
    // show that the limit itself still opens.
    const Row rows[] = {
        {"a 100 MB message", 100 * MB + 14, {{0, "m"}, {100 * MB, "\r\n" + time}}, 0, "10:30:00PM"},
        {"a 100 MB time line",
         100 * MB,
         {{0, "Call\r\n"}, {100 * MB - 12, time}},
         0,
         QByteArray("\0\0"
                    "10:30:00PM",
                    12)},
        {"two lines of 50 MB",
         100 * MB,
         {{50 * MB, "\r\n"}, {100 * MB - 2, "\r\n"}},
         0,
         QByteArray(4, '\0')},
        {"a message followed by 100 MB never read",
         100 * MB,
         {{0, "Call\r\n" + time}},
         0,
         "10:30:00PM"},
        {"as large as a reminder may be", Cap, {{0, "Call\r\n" + time}}, 0, "10:30:00PM"},
        {"a byte larger", Cap + 1, {{0, "Call\r\n" + time}}, 5, ""},
        {"a 1 GB file", 1000 * MB, {{0, "m"}, {1000 * MB - 14, "\r\n" + time}}, 5, ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.QKR");
    for (const Row &row : rows) {
        // The same path serves all rows; putSparse truncates it, so pieces of the row before do
        // not remain.
        putSparse(path, row.size, row.pieces);
        const OpenedInChild opened = openInChild(path);
        EXPECT_EQ(opened.code, row.code) << row.what;
        if (row.code != 0) {
            EXPECT_EQ(EInOutError(opened.code).message(), "File access denied") << row.what;
            // 16 MiB is far less than these files hold, so a file that was read first and refused
            // afterwards would exceed it.
            EXPECT_LT(opened.peakKiB, 16 * 1024) << row.what << ": read before it was refused";
            // A refused file has no time or caption to compare.
            continue;
        }
        EXPECT_EQ(QByteArray(opened.time, opened.timeLength), row.timeGiven) << row.what;
        // The file once, and a few megabytes of read-ahead and bookkeeping.
        const long bound = long(row.size / 1024 + 8 * 1024);
        EXPECT_LE(opened.peakKiB, bound)
            << row.what << ": " << opened.peakKiB / 1024 << " MiB held for a file of "
            << row.size / (1024 * 1024) << " MiB";
        EXPECT_LE(opened.caption, 65536) << row.what;
    }
}

// However long the time line, the time field is given a text it takes as it
// would take the whole line.
TEST(ReminderFileTime, ALongTimeLineGivesTheFieldWhatTheWholeLineWould)
{
    // Rows longer than this must be shortened for the field. Several are built around the length,
    // to put a separator just before or just after a multiple of it.
    constexpr qsizetype Piece = 64 * 1024;
    // With Piece - 1 blanks the colon is the last byte of the first 64 KiB, and with Piece nines
    // it is the first byte after them. Other rows fill the hour, the minute or the tail with long
    // runs, use characters of two to four bytes, or use bytes that are not valid UTF-8.
    // \xE6\x99\x82 is U+6642, one of the separators below, so for it that row is almost nothing
    // but separators.
    const QByteArray rows[] = {
        "10:30:00PM",
        "",
        "1:2",
        QByteArray(200 * 1024, '1') + "0:30:00PM",
        "10:" + QByteArray(200 * 1024, '3') + "0:00PM",
        "10:30:" + QByteArray("0:").repeated(100 * 1024) + "PM",
        QByteArray(Piece - 1, ' ') + ":30:00PM",
        QByteArray(Piece, '9') + ":30:00PM",
        "10" + QByteArray(Piece - 2, '0') + ":" + QByteArray(Piece, '5') + ":x",
        QByteArray("\xC3\xA9").repeated(Piece) + ":" +
            QByteArray("\xF0\x9F\x98\x80").repeated(Piece) +
            ":\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
        "1\xE6\x99\x82" + QByteArray("\xE6\x99\x82").repeated(Piece) + "30PM",
        QByteArray(2 * Piece, '\xE9') + ":12:\x80\x81PM",
        QByteArray(300 * 1024, '7'),
        QByteArray(2 * Piece, '5') + ":",
    };
    for (const QByteArray &bytes : rows) {
        // The same bytes divide differently with each separator. No row contains a full stop, so
        // with that one even the longest line has no separator at all.
        for (const QChar separator : {QChar(u':'), QChar(u'.'), QChar(u'\u6642')}) {
            const QString given = timeTextForField(AnsiText::fromBytes(bytes), separator);
            // What the field would show is compared, not the two texts, as the shortened text is
            // allowed to differ from the line. The right side decodes all the bytes and serves as
            // the reference.
            EXPECT_EQ(TimeField::assignedDisplay(given, separator),
                      TimeField::assignedDisplay(AnsiText::decode(bytes), separator))
                << bytes.size() << " bytes " << shown(bytes) << ", separator U+" << std::hex
                << int(separator.unicode());
            // Short lines may be passed on whole. For long ones the size is checked too, because
            // handing over the entire line would satisfy the comparison above.
            if (bytes.size() > Piece) {
                EXPECT_LE(given.size(), 16) << "a long line given whole: " << shown(bytes);
            }
        }
    }
}
