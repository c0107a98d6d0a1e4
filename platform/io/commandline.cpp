#include "io/commandline.h"

#include "core/filename.h"

namespace {
// Process-wide, as the process's command line it keeps.
QStringList taken;
} // namespace

namespace CommandLine {

int take(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(FileName::fromBytes(QByteArray(argv[i])));
    // Only one goes: "-- -- a" keeps "--" and "a".
    if (!arguments.isEmpty() && arguments.constFirst() == QLatin1String("--"))
        arguments.removeFirst();
    taken = arguments;
    return argc > 0 ? 1 : 0;
}

QStringList arguments()
{
    return taken;
}

} // namespace CommandLine
