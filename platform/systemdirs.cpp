/*
 * Answers with the folder set as a replacement, or else one worked out from the executable's
 * place, which needs a QCoreApplication.
 */
#include "systemdirs.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::optional<QString> replacement;
} // namespace

namespace SystemDirs {

QString windowsDirectory()
{
    if (replacement)
        return *replacement;
    // cleanPath folds the ".." in the text alone: /usr/bin gives /usr/share/kelvane.
    const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                         + QStringLiteral("/../share/kelvane"));
    return QDir::toNativeSeparators(data);
}

void setWindowsDirectory(std::optional<QString> directory)
{
    replacement = std::move(directory);
}

} // namespace SystemDirs
