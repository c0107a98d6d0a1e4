// The settings-file parser on any bytes: what it read, written and parsed
// again, gives the same keys and values; a value looked up without building
// the whole model reads as the model has it, whether the parse noted it for a
// reader beforehand or not, and so does whether a key exists.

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
    // A reader names a key (in another case) and some of its names, one
    // missing, before the parse; what the parse noted answers as the model.
    if (!parsed->keys().empty()) {
        const RegistryFile::Key &first = parsed->keys().front();
        RegistryFile::Interest interest{first.path.toLower(), {"Splash"}};
        for (std::size_t i = 0; i < first.values.size() && i < 4; ++i)
            interest.names.push_back(first.values[i].name.toUpper());
        const auto noted = RegistryFile::parse(bytes, nullptr, interest);
        FUZZ_CHECK(noted.has_value());
        for (qsizetype cut = 0; cut <= first.path.size(); ++cut) {
            if (cut == first.path.size() || first.path.at(cut) == '\\') {
                const QByteArray ancestor = interest.keyPath.left(cut);
                FUZZ_CHECK(noted->keyExists(ancestor) == parsed->keyExists(ancestor));
            }
        }
        for (const QByteArray &name : interest.names) {
            RegistryValue fromModel;
            RegistryValue fromNote;
            const RegistryLookup expected = parsed->lookup(first.path, name, &fromModel);
            FUZZ_CHECK(noted->lookup(interest.keyPath, name, &fromNote) == expected);
            FUZZ_CHECK(fromNote == fromModel);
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
