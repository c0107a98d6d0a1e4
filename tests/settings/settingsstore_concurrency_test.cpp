// Several programs saving settings at the same moment: every value each of
// them wrote is in the file afterwards, and the file is whole.
//
// The writers are this test program started again with KV_SETTINGS_WRITER set:
// it then writes its values and ends before any test runs.

#include "settings/settingsstore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "core/exceptions.h"
#include "core/registryfile.h"

#include <gtest/gtest.h>

namespace {

constexpr char WriterVariable[] = "KV_SETTINGS_WRITER";
constexpr int Writers = 4;
constexpr int SavesPerWriter = 25;

const QString Kvne = QStringLiteral("KVNE");

QString valueName(int writer, int save)
{
    return QStringLiteral("W%1_%2").arg(writer).arg(save);
}

QString valueText(int writer, int save)
{
    return QStringLiteral("written by %1 in save %2").arg(writer).arg(save);
}

// Each save is a whole open-write-close sequence, as the Options dialog does,
// and also rewrites the two flags every writer shares.
int runWriter(int writer)
{
    try {
        for (int save = 0; save < SavesPerWriter; ++save) {
            SettingsStore store;
            store.OpenSettings(Kvne);
            store.WriteFlag(Kvne, QStringLiteral("Splash"), save % 2 == 0);
            store.WriteText(Kvne, valueName(writer, save), valueText(writer, save));
            store.WriteFlag(Kvne, QStringLiteral("TmeFmt"), writer % 2 == 0);
            store.CloseSettings();
        }
    } catch (const Exception &error) {
        std::fprintf(stderr, "writer %d: %s\n", writer, error.what());
        return 1;
    }
    return 0;
}

// Runs before main, so a writer never starts the test framework.
int writerExit()
{
    const QByteArray writer = qgetenv(WriterVariable);
    if (writer.isEmpty())
        return 0;
    std::fflush(nullptr);
    std::_Exit(runWriter(writer.toInt()));
}

[[maybe_unused]] const int s_writerExit = writerExit();

} // namespace

TEST(SettingsStoreConcurrency, SimultaneousSavesLoseNoValue)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/kelvane");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/registry.reg");

    std::vector<std::unique_ptr<QProcess>> writers;
    {
        // Every writer starts while the store is locked, so all of them queue
        // on the lock at once and then interleave their saves.
        QLockFile gate(file + QStringLiteral(".lock"));
        ASSERT_TRUE(gate.tryLock(5000));
        for (int writer = 0; writer < Writers; ++writer) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(WriterVariable), QString::number(writer));
            env.insert(QStringLiteral("KELVANE_SETTINGS_DIR"), folder);
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(), {});
            ASSERT_TRUE(process->waitForStarted(30000)) << "writer " << writer;
            writers.push_back(std::move(process));
        }
    }
    for (int writer = 0; writer < Writers; ++writer) {
        QProcess &process = *writers[writer];
        ASSERT_TRUE(process.waitForFinished(120000)) << "writer " << writer << " hangs";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "writer " << writer;
        EXPECT_EQ(process.exitCode(), 0) << "writer " << writer;
    }

    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(RegistryFile::parse(saved.readAll())) << "the file is torn";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("registry.reg")})
        << "a temporary file or the lock is left";

    const QByteArray savedDir = qgetenv("KELVANE_SETTINGS_DIR");
    const bool hadDir = qEnvironmentVariableIsSet("KELVANE_SETTINGS_DIR");
    qputenv("KELVANE_SETTINGS_DIR", QFile::encodeName(folder));
    SettingsStore store;
    store.OpenSettings(Kvne);
    int lost = 0;
    for (int writer = 0; writer < Writers; ++writer) {
        for (int save = 0; save < SavesPerWriter; ++save) {
            if (store.ReadText(Kvne, valueName(writer, save), QString()) != valueText(writer, save))
                ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "values lost of " << Writers * SavesPerWriter;
    store.CloseSettings();
    if (hadDir)
        qputenv("KELVANE_SETTINGS_DIR", savedDir);
    else
        qunsetenv("KELVANE_SETTINGS_DIR");
}
