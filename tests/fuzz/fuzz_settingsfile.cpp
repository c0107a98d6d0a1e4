// The settings-file parser on any bytes: a text it takes is written back byte
// for byte; after changes (a value set, keys added) the text written parses
// again, is written back the same, and reads the values as set.

#include "core/registryfile.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include <QString>

namespace {

QByteArray textOf(const RegistryFile &file)
{
    QByteArray text;
    file.write([&](QByteArrayView piece) { text.append(piece); });
    return text;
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
    const QByteArray written = textOf(*parsed);
    // An empty registry is written in the program's own form; anything else
    // as it was read.
    FUZZ_CHECK(blank(bytes) ? written.startsWith("REGEDIT4\n") : written == bytes);

    const QByteArray section = "HKEY_CURRENT_USER\\KVNE\\KVNE";
    const RegistryValue longer{RegistryType::String, QByteArray(size % 300, 'x') + '\0'};
    const RegistryValue flag{RegistryType::DWord, QByteArray("\1\0\0\0", 4)};
    FUZZ_CHECK(parsed->createKey(section));
    FUZZ_CHECK(parsed->setValue(section, "BName", longer));
    FUZZ_CHECK(parsed->setValue(section, "Splash", flag));
    FUZZ_CHECK(parsed->createKey(section + "\\Added"));
    FUZZ_CHECK(parsed->setValue(section + "\\Added", "V", longer));
    const QByteArray changed = textOf(*parsed);
    const auto reparsed = RegistryFile::parse(changed);
    FUZZ_CHECK(bool(reparsed));
    FUZZ_CHECK(textOf(*reparsed) == changed);
    for (const RegistryFile *model : {&std::as_const(*parsed), &*reparsed}) {
        const auto name = model->lookup(section, "BName");
        const auto splash = model->lookup(section, "Splash");
        const auto added = model->lookup(section + "\\Added", "V");
        FUZZ_CHECK(name && *name == longer);
        FUZZ_CHECK(splash && *splash == flag);
        FUZZ_CHECK(added && *added == longer);
    }
    return 0;
}
