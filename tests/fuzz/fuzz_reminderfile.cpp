// The reminder-file reader on any bytes: whatever it read, written back as a
// reminder file, reads back as the same two lines; read in pieces of a few
// bytes (so that every line is longer than one read), it reads the same.

#include "core/reminderfile.h"
#include "core/textfile.h"
#include "fuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The bytes put in place as another program would write them (no sync: the
// reader is what is fuzzed here).
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// The real system, with every read cut to a few bytes.
class ShortReads final : public TextFile::System
{
public:
    explicit ShortReads(std::size_t piece) : m_piece(piece) { TextFile::setSystem(this); }
    ~ShortReads() override { TextFile::setSystem(nullptr); }
    long read(int fd, void *buffer, std::size_t size) override
    {
        return TextFile::System::read(fd, buffer, std::min(size, m_piece));
    }

private:
    std::size_t m_piece;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One file, read through the program's own open; in memory where the
    // system offers it, as the reader and not the disk is fuzzed.
    static const QTemporaryDir dir((QFile::exists(QStringLiteral("/dev/shm"))
                                        ? QStringLiteral("/dev/shm")
                                        : QDir::tempPath()) +
                                   QStringLiteral("/kelvane-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("fuzz.QKR"));
    put(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    QByteArray message, time;
    readReminderFile(path, message, time);
    {
        const ShortReads pieces(size > 0 ? 1 + data[0] % 7 : 1);
        QByteArray messageInPieces, timeInPieces;
        readReminderFile(path, messageInPieces, timeInPieces);
        FUZZ_CHECK(messageInPieces == message);
        FUZZ_CHECK(timeInPieces == time);
    }
    FUZZ_CHECK(!message.contains('\r') && !time.contains('\r'));
    FUZZ_CHECK(!message.contains('\x1A') && !time.contains('\x1A'));
    writeReminderFile(path, message, time);
    QFile written(path);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    FUZZ_CHECK(written.readAll() == message + "\r\n" + time + "\r\n");
    QByteArray messageAgain, timeAgain;
    readReminderFile(path, messageAgain, timeAgain);
    FUZZ_CHECK(messageAgain == message);
    FUZZ_CHECK(timeAgain == time);
    return 0;
}
