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
    SessionFile::Session session;
    try {
        session = SessionFile::read(bytes);
    } catch (const ESessionFile &error) {
        FUZZ_CHECK(error.kind() == ESessionFile::Kind::Damaged ||
                   error.kind() == ESessionFile::Kind::Newer);
        FUZZ_CHECK(!error.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(qint64(session.windows.size()) <= SessionFile::MaxWindows);
    // Each window took its heading and texts from the input.
    qint64 texts = 0;
    for (const SessionFile::Window &window : session.windows)
        texts += window.caption.size() + window.message.size() + window.time.size();
    FUZZ_CHECK(texts <= qint64(size));

    const QByteArray written = SessionFile::write(session);
    FUZZ_CHECK(written.size() <= qint64(size)); // no field is written longer than read
    const SessionFile::Session again = SessionFile::read(written);
    FUZZ_CHECK(again == session);
    FUZZ_CHECK(SessionFile::write(again) == written);
    return 0;
}
