/*
 * Writes, reads and lists real files through Qt, and turns a thrown I/O error into its code.
 */
#include "testfiles.h"

#include "core/exceptions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace TestFiles {

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString &folder)
{
    // Sorting by name keeps the result independent of the file system's order.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int codeOf(const std::function<void()> &operation)
{
    // Exceptions of other types pass through to the caller.
    try {
        operation();
        return 0;
    } catch (const EInOutError &error) {
        return error.code();
    }
}

} // namespace TestFiles
