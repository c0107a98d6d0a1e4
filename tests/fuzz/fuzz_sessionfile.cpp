// The session file's reader on any bytes, as any program of the user could
// leave them in the state folder: it refuses them as damaged or newer, or it
// gives back at most the windows a session keeps, which written and read
// again are the same session, byte for byte the second time.

#include "core/sessionfile.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IoResult<SessionFile::Session> read = SessionFile::read(bytes);
    if (!read) {
        FUZZ_CHECK(read.error().kind == IoError::Kind::Damaged ||
                   read.error().kind == IoError::Kind::Newer);
        FUZZ_CHECK(!read.error().message.isEmpty());
        return 0;
    }
    const SessionFile::Session &session = *read;
    FUZZ_CHECK(qint64(session.windows.size()) <= SessionFile::MaxWindows);
    // Each window took its heading and texts from the input.
    qint64 texts = 0;
    for (const SessionFile::Window &window : session.windows)
        texts += window.caption.size() + window.message.size() + window.time.size();
    FUZZ_CHECK(texts <= qint64(size));

    const QByteArray written = SessionFile::write(session);
    FUZZ_CHECK(written.size() <= qint64(size)); // no field is written longer than read
    const IoResult<SessionFile::Session> again = SessionFile::read(written);
    FUZZ_CHECK(again && *again == session);
    FUZZ_CHECK(SessionFile::write(*again) == written);
    return 0;
}
