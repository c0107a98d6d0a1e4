#pragma once

// A classic text file: 8-bit lines read and written byte for byte, every OS
// failure raised as EInOutError with the classic run-time code.
//
// Reading follows the classic line rules: a CR ends a line and a LF right after
// it belongs to that line end; a LF on its own is an ordinary character; the
// byte 0x1A ends the text; the end of the data ends the last line; reading past
// the end gives empty lines.
//
// Writing replaces the named file as a whole and never destroys the old one:
// the bytes go to a temporary file in the same folder, which is synced and then
// renamed over the target by close(). Until close() succeeds the old file stays
// as it was; a failure removes the temporary file again. (ReplaceOrRewrite
// writes over the file itself where no temporary file can be made beside it.)
// A process killed while it writes cannot remove its temporary file: the next
// replacement of the same file on the same machine removes it once its writer
// is gone. A temporary file of another file, of another machine (a shared
// folder) or of another user is never touched.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ioresult.h"

class TextFile final
{
public:
    enum class Mode
    {
        Read,    // the file must exist and be a regular file
        Replace, // created, or replaced without asking when it exists
        // As Replace; but where the folder takes no new file while the file
        // itself may be written, the file is written over in place at close(),
        // as a text file is rewritten: then a failure while writing leaves it
        // as far as it was written.
        ReplaceOrRewrite
    };

    // Opens the named file. Raises EInOutError when it cannot: a missing file
    // gives 2, a missing folder 3, a folder or another non-regular file 5.
    // Replacing through a symbolic link writes the file it points to; an
    // existing target keeps its permission bits (and its owner, where allowed).
    // Read: a file of more than maxBytes (when it is not negative) is refused
    // with 5, as one that may not be read: before anything is read when it
    // is larger as it is opened, or as soon as it grows past the bound.
    TextFile(const QString &path, Mode mode, qint64 maxBytes = -1);
    // Releases the file; an unfinished replacement is discarded, so the old
    // file stays as it was.
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Reads the next line and moves past its end. Empty at the end of the text.
    // The file is read only as far as the lines asked for reach (and a
    // little ahead): a failed read is raised by the line that needs its
    // bytes, and lines read whole before it are given.
    QByteArray readLine();

    // Reads a whole regular file in one piece, opened so that a pipe or a
    // device in its place cannot make it wait, with what the system said of
    // the file read. A file of more than maxBytes is not read (nor one that
    // grows past it while it is read), so no file can take memory without
    // bound: TooLarge. Missing when there is no file; Unreadable for anything
    // else (not a regular file, or the system refused). Reading goes through
    // system() as the text files do.
    struct Whole
    {
        QByteArray bytes;
        struct stat info;
    };
    static IoResult<Whole> readWhole(const QString &path, qint64 maxBytes);

    // Replaces the named file as Mode::Replace does with what `content`
    // writes into it, for the files whose failure no user is shown: the
    // failure is given back (Failed, with the classic code) rather than
    // raised, and the old file then stays as it was.
    static IoResult<void> replaceWhole(const QString &path,
                                       const std::function<void(TextFile &)> &content);

    // Queues bytes for the file; they are written out in pieces and at close().
    void write(const QByteArray &bytes);

    // Ends the file. For Replace: writes what is queued, syncs, and puts the
    // new file in place of the old one. Raises EInOutError on failure, after
    // which the file is closed and the old one untouched.
    void close();

    // The classic code for an OS error number: 2 not found, 3 bad path or
    // name, 4 too many open files, 5 access denied (a folder where a file was
    // expected included), 101 disk full, 32 busy (the sharing violation);
    // a few others by their Windows number; anything else 1000 + the number,
    // so it can still be looked up.
    static int ioErrorCode(int osError);

    // The OS calls the program's file input and output makes, behind a seam
    // so that tests can make any of them fail. Each behaves like the POSIX
    // call: -1 and errno on failure.
    class System
    {
    public:
        virtual ~System() = default;
        virtual int open(const char *path, int flags, unsigned mode)
        {
            return ::open(path, flags, static_cast<mode_t>(mode));
        }
        virtual long read(int fd, void *buffer, std::size_t size)
        {
            return ::read(fd, buffer, size);
        }
        virtual long write(int fd, const void *buffer, std::size_t size)
        {
            return ::write(fd, buffer, size);
        }
        virtual int fsync(int fd) { return ::fsync(fd); }
        virtual int close(int fd) { return ::close(fd); }
        virtual int rename(const char *from, const char *to) { return ::rename(from, to); }
        virtual int ftruncate(int fd, long long length)
        {
            return ::ftruncate(fd, static_cast<off_t>(length));
        }
        virtual int unlink(const char *path) { return ::unlink(path); }
        // How long a save waits for another copy of the program to end its
        // own: long enough for any save, short enough that a copy stopped
        // while it holds the lock delays a start only a little.
        virtual std::chrono::milliseconds lockPatience() { return std::chrono::seconds(3); }
    };
    static System &system();
    // Installs a system; nullptr goes back to the real one. Not owned.
    static void setSystem(System *system);

private:
    void openForReading();
    void openForReplacing();
    static IoResult<QByteArray> readAll(int fd, qint64 maxBytes);
    QByteArray endOfText(QByteArray &line);
    bool readOnInto(QByteArray &line);
    qsizetype readOn(QByteArray &bytes, qsizetype most);
    [[noreturn]] void refuseTooLarge();
    void rewriteInPlace();
    void syncAndClose();
    void flush();
    void writeOut(const char *bytes, qsizetype size);
    void discard() noexcept;
    [[noreturn]] void fail(int osError);

    Mode m_mode = Mode::Read;
    QByteArray m_path;   // as given, in the file-name encoding
    QByteArray m_target; // Replace: the file that close() replaces
    QByteArray m_temp;   // Replace: the temporary file being written
    int m_fd = -1;
    bool m_inPlace = false; // ReplaceOrRewrite: m_fd is the target itself
    QByteArray m_buffer;
    QList<QByteArray> m_pieces; // in place: the new bytes, written at close()
    qsizetype m_pos = 0;        // Read: next unread byte of m_buffer
    qint64 m_maxBytes = -1;     // Read: the most the file may hold; -1 no bound
    qint64 m_openedSize = 0;    // Read: the file's size when it was opened
    qint64 m_readSoFar = 0;     // Read: bytes read from the file
    bool m_ended = false;       // Read: the end of the text (or 0x1A) was reached
};
