#pragma once

// In place of the program's data folder, for its lifetime: a folder of the
// test's own, which may be changed on the way.

#include <utility>

#include <QString>

#include "io/systemdirs.h"

class ScopedDataFolder final : public SystemDirs::Folders
{
public:
    explicit ScopedDataFolder(QString folder) : folder(std::move(folder))
    {
        SystemDirs::setFolders(this);
    }
    ~ScopedDataFolder() override { SystemDirs::setFolders(nullptr); }
    ScopedDataFolder(const ScopedDataFolder &) = delete;
    ScopedDataFolder &operator=(const ScopedDataFolder &) = delete;

    QString windowsDirectory() override { return folder; }

    QString folder;
};
