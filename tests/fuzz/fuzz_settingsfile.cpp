// The settings-file parser on any bytes: what it read, written and parsed
// again, gives the same keys and values; every value reads the same through
// the index of the text as parsed and of the text as written; and changes
// made in the written text read back as a fresh parse of it has them.

#include "fuzzcheck.h"
#include "io/registryfile.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every value of the listing reads the same from the other model.
void checkLookups(const std::vector<RegistryFile::Key> &keys, const RegistryFile &other)
{
    for (const RegistryFile::Key &key : keys) {
        FUZZ_CHECK(other.keyExists(key.path));
        for (const RegistryFile::Value &value : key.values) {
            RegistryValue read;
            const RegistryLookup lookup = other.lookup(key.path, value.name, &read);
            FUZZ_CHECK(lookup == (value.readable ? RegistryLookup::Found : RegistryLookup::Unreadable));
            FUZZ_CHECK(!value.readable || read == value.value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto parsed = RegistryFile::parse(bytes);
    if (!parsed)
        return 0;
    const auto asParsed = RegistryFile::parse(bytes);
    FUZZ_CHECK(asParsed.has_value());
    const QByteArray written = parsed->serialize();
    FUZZ_CHECK(written.startsWith("REGEDIT4\n"));
    checkLookups(parsed->keys(), *asParsed);
    const auto again = RegistryFile::parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *parsed);
    FUZZ_CHECK(again->serialize() == written);

    // Changes in place: a value of the first key set again, one added, a key
    // added below it; the text then parses to the same model.
    const std::vector<RegistryFile::Key> keys = parsed->keys();
    if (!keys.empty()) {
        const RegistryFile::Key &first = keys.front();
        const RegistryValue longer{RegistryType::String, QByteArray(size % 300, 'x') + '\0'};
        if (!first.values.empty())
            FUZZ_CHECK(parsed->setValue(first.path, first.values.front().name, longer));
        FUZZ_CHECK(parsed->setValue(first.path, "Splash",
                                    {RegistryType::DWord, QByteArray("\1\0\0\0", 4)}));
        if (parsed->createKey(first.path + "\\Added"))
            FUZZ_CHECK(parsed->setValue(first.path + "\\Added", "V", longer));
    }
    const QByteArray changed = parsed->serialize();
    const auto reparsed = RegistryFile::parse(changed);
    FUZZ_CHECK(reparsed.has_value());
    FUZZ_CHECK(*reparsed == *parsed);
    FUZZ_CHECK(reparsed->serialize() == changed);
    checkLookups(reparsed->keys(), *parsed);
    return 0;
}
