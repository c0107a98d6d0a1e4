// The settings-file parser on any bytes: a text it takes is written back byte
// for byte; every value of its listing reads the same through a lookup; and
// after changes (a value set again, one added, keys added) the text written
// parses to the same keys and values.

#include "core/registryfile.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

#include <QString>

namespace {

// Every value of the listing reads the same from the model.
void checkLookups(const std::vector<RegistryFile::Key> &keys, const RegistryFile &model)
{
    for (const RegistryFile::Key &key : keys) {
        FUZZ_CHECK(model.keyExists(key.path));
        for (const RegistryFile::Value &value : key.values) {
            RegistryValue read;
            const RegistryLookup lookup = model.lookup(key.path, value.name, &read);
            FUZZ_CHECK(lookup ==
                       (value.readable ? RegistryLookup::Found : RegistryLookup::Unreadable));
            FUZZ_CHECK(!value.readable || read == value.value);
        }
    }
}

bool blank(const QByteArray &bytes)
{
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (text.startsWith("\xFF\xFE"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.constData() + 2),
                                  (text.size() - 2) / 2)
                   .toUtf8();
    return text.trimmed().isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto parsed = RegistryFile::parse(bytes);
    if (!parsed)
        return 0;
    const QByteArray written = parsed->serialize();
    // An empty registry is written in the program's own form; anything else
    // as it was read.
    FUZZ_CHECK(blank(bytes) ? written.startsWith("REGEDIT4\n") : written == bytes);
    const std::vector<RegistryFile::Key> keys = parsed->keys();
    checkLookups(keys, *parsed);

    const RegistryValue longer{RegistryType::String, QByteArray(size % 300, 'x') + '\0'};
    if (!keys.empty()) {
        const RegistryFile::Key &first = keys.front();
        if (!first.values.empty())
            FUZZ_CHECK(parsed->setValue(first.path, first.values.front().name, longer));
        FUZZ_CHECK(parsed->setValue(first.path, "Splash",
                                    {RegistryType::DWord, QByteArray("\1\0\0\0", 4)}));
        if (parsed->createKey(first.path + "\\Added"))
            FUZZ_CHECK(parsed->setValue(first.path + "\\Added", "V", longer));
    }
    FUZZ_CHECK(parsed->createKey("HKEY_CURRENT_USER\\KVNE\\KVNE"));
    FUZZ_CHECK(parsed->setValue("HKEY_CURRENT_USER\\KVNE\\KVNE", "BName", longer));
    const QByteArray changed = parsed->serialize();
    const auto reparsed = RegistryFile::parse(changed);
    FUZZ_CHECK(reparsed.has_value());
    FUZZ_CHECK(reparsed->keys() == parsed->keys());
    FUZZ_CHECK(reparsed->serialize() == changed);
    checkLookups(reparsed->keys(), *parsed);
    return 0;
}
