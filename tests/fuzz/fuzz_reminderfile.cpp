// The reminder-file reader on any bytes: whatever it read, written back as a
// reminder file, reads back as the same two lines.

#include "fuzzcheck.h"
#include "reminderfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReminderFileContent read = readReminderLines(bytes);
    FUZZ_CHECK(!read.message.contains('\r') && !read.time.contains('\r'));
    FUZZ_CHECK(!read.message.contains('\x1A') && !read.time.contains('\x1A'));
    const QByteArray written = formatReminderFile(read.message, read.time);
    FUZZ_CHECK(written == read.message + "\r\n" + read.time + "\r\n");
    const ReminderFileContent again = readReminderLines(written);
    FUZZ_CHECK(again.message == read.message);
    FUZZ_CHECK(again.time == read.time);
    return 0;
}
