/*
 * Returns the replacement arguments once some are set, even an empty list, and otherwise the real
 * ones without the program's name.
 */
#include "commandline.h"

#include <QCoreApplication>

namespace {
std::optional<QStringList> &replacement()
{
    static std::optional<QStringList> theReplacement;
    return theReplacement;
}
} // namespace

namespace CommandLine {

QStringList arguments()
{
    if (replacement())
        return *replacement();
    QStringList all = QCoreApplication::arguments();
    // removeFirst() requires a list that is not empty.
    if (!all.isEmpty())
        all.removeFirst();
    return all;
}

void setArguments(std::optional<QStringList> arguments)
{
    replacement() = std::move(arguments);
}

} // namespace CommandLine
