// The command-line handling on any arguments (the input split at zero
// bytes): Qt is given the program's name only, a first "--" is dropped, and
// every other argument reaches the program as the bytes given.

#include "core/filename.h"
#include "fuzzcheck.h"
#include "io/commandline.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QList<QByteArray> given =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    given.prepend("kelvane");
    std::vector<char *> argv;
    for (QByteArray &argument : given)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    FUZZ_CHECK(CommandLine::take(int(given.size()), argv.data()) == 1);
    QList<QByteArray> expected = given.mid(1);
    if (!expected.isEmpty() && expected.constFirst() == "--")
        expected.removeFirst();
    const QStringList arguments = CommandLine::arguments();
    FUZZ_CHECK(arguments.size() == expected.size());
    for (qsizetype i = 0; i < arguments.size(); ++i)
        FUZZ_CHECK(FileName::toBytes(arguments[i]) == expected[i]);
    return 0;
}
