// The flag text rule on any text: a text it reads as a number gives the same
// number written in decimal, and only whole 32-bit numbers are read.

#include "core/flagnumber.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto number = FlagNumber::parse(text);
    if (!number)
        return 0;
    FUZZ_CHECK(!text.isEmpty() && !text.endsWith(QLatin1Char(' ')));
    FUZZ_CHECK(FlagNumber::parse(QString::number(*number)) == number);
    FUZZ_CHECK(FlagNumber::parse(QStringLiteral("$") + QString::number(quint32(*number), 16)) ==
               number);
    return 0;
}
