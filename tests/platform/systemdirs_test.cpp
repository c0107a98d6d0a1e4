// The "Windows directory" is the data folder beside the program's folder.

#include "io/systemdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(SystemDirsTest, TheDataFolderBesideTheProgramsFolderHoldsTheHelpPage)
{
    // Test programs sit one folder below the build tree, as the program does
    // (build/app/kelvane), so the same rule finds the page the build put there.
    const QString folder = SystemDirs::windowsDirectory();
    EXPECT_TRUE(QFile::exists(folder + QDir::separator() + "kvne.html")) << folder.toStdString();
    EXPECT_FALSE(folder.endsWith(QDir::separator())) << folder.toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
    EXPECT_EQ(QDir(folder), QDir(QCoreApplication::applicationDirPath() + "/../share/kelvane"));
}

} // namespace
