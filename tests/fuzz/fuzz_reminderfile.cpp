// The reminder-file reader on any bytes: whatever it read, written back as a
// reminder file, reads back as the same two lines.

#include "fuzzcheck.h"
#include "reminderfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One file, read and written through the program's own open and save.
    static const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.QKR"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    file.close();

    QByteArray message, time;
    readReminderFile(path, message, time);
    FUZZ_CHECK(!message.contains('\r') && !time.contains('\r'));
    FUZZ_CHECK(!message.contains('\x1A') && !time.contains('\x1A'));
    FUZZ_CHECK(formatReminderFile(message, time) == message + "\r\n" + time + "\r\n");
    writeReminderFile(path, message, time);
    QByteArray messageAgain, timeAgain;
    readReminderFile(path, messageAgain, timeAgain);
    FUZZ_CHECK(messageAgain == message);
    FUZZ_CHECK(timeAgain == time);
    return 0;
}
