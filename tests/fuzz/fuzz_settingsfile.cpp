// The settings-file parser on any bytes: what it read, written and parsed
// again, gives the same keys and values.

#include "fuzzcheck.h"
#include "registryfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = RegistryFile::parse(bytes);
    if (!parsed)
        return 0;
    const QByteArray written = parsed->serialize();
    FUZZ_CHECK(written.startsWith("REGEDIT4\n"));
    const auto again = RegistryFile::parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *parsed);
    FUZZ_CHECK(again->serialize() == written);
    return 0;
}
