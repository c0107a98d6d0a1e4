#include "io/systemdirs.h"

#include <QCoreApplication>
#include <QDir>

#include "core/installable.h"

namespace {
// Process-wide, as the folders of the installation it names; tests install
// folders of their own.
SystemDirs::Folders *installedFolders = nullptr;
} // namespace

namespace SystemDirs {

QString windowsDirectory()
{
    return folders().windowsDirectory();
}

QString Folders::windowsDirectory()
{
    const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../share/kelvane"));
    return QDir::toNativeSeparators(data);
}

Folders &folders()
{
    return installedOr(installedFolders);
}

void setFolders(Folders *folders)
{
    installedFolders = folders;
}

} // namespace SystemDirs
