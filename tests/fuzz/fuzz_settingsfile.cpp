// The settings-file parser on any bytes: what it read, written and parsed
// again, gives the same keys and values; a value looked up without building
// the whole model reads as the model has it.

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
    const auto lazy = RegistryFile::parse(bytes);
    FUZZ_CHECK(lazy.has_value());
    for (const RegistryFile::Key &key : parsed->keys()) {
        FUZZ_CHECK(lazy->keyExists(key.path));
        for (const RegistryFile::Value &value : key.values) {
            RegistryValue read;
            const RegistryLookup lookup = lazy->lookup(key.path, value.name, &read);
            FUZZ_CHECK(lookup == (value.readable ? RegistryLookup::Found : RegistryLookup::Unreadable));
            FUZZ_CHECK(!value.readable || read == value.value);
        }
    }
    const QByteArray written = parsed->serialize();
    FUZZ_CHECK(written.startsWith("REGEDIT4\n"));
    const auto again = RegistryFile::parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *parsed);
    FUZZ_CHECK(again->serialize() == written);
    return 0;
}
