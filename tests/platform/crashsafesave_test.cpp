// Saves killed at random moments: a process saves a reminder file and the
// settings file in a loop and is killed with SIGKILL again and again. After
// every kill each file is whole (the old or a new content, never torn or
// empty), and the temporary file a kill leaves does not outlive the next save of
// that file.
//
// The saver is this test program started again with KV_SAVE_LOOP set to the
// folder: it then saves until it is killed, before any test runs.

#include "core/textfile.h"
#include "io/registrystore.h"
#include "registryaccess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr char LoopVariable[] = "KV_SAVE_LOOP";
constexpr int Kills = 200;
const QString Section = QStringLiteral("KVNE\\KVNE");

// The n-th version of each file: sizes vary, so a torn file shows.
QByteArray reminderVersion(qint64 n)
{
    return "Save " + QByteArray::number(n) + ' ' + QByteArray(int(n * 7919 % 150000), 'x') +
           "\r\n10:30:00PM\r\n";
}

QByteArray settingVersion(qint64 n)
{
    return QByteArray::number(n) + ' ' + QByteArray(int(n * 31 % 20000), 's') + '\0';
}

// Which version a file holds; -1 when it is none of them.
qint64 reminderVersionOf(const QByteArray &bytes)
{
    const qsizetype space = bytes.indexOf(' ', 5);
    if (!bytes.startsWith("Save ") || space < 0)
        return -1;
    bool ok = false;
    const qint64 n = bytes.mid(5, space - 5).toLongLong(&ok);
    return ok && bytes == reminderVersion(n) ? n : -1;
}

qint64 settingVersionOf(const QString &folder)
{
    QFile file(folder + QStringLiteral("/registry.reg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const auto parsed = RegistryFile::parse(file.readAll());
    if (!parsed)
        return -1;
    const IoResult<RegistryValue> found = parsed->lookup(RegistryStore::keyPath(Section), "Count");
    if (!found)
        return -1;
    const RegistryValue &value = *found;
    bool ok = false;
    const qint64 n = value.data.left(value.data.indexOf(' ')).toLongLong(&ok);
    return ok && value.data == settingVersion(n) ? n : -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.kelvane-tmp")}, QDir::Files | QDir::Hidden);
}

// Saves both files, each time a newer version, until killed.
[[noreturn]] void saveLoop(const QString &folder)
{
    RegistryStore store(folder);
    const QString reminder = folder + QStringLiteral("/a.QKR");
    qint64 n = reminderVersionOf(readAll(reminder));
    bool told = false;
    for (;;) {
        ++n;
        try {
            TextFile file(reminder, TextFile::Mode::Replace);
            file.write(reminderVersion(n));
            file.close();
        } catch (const std::exception &) {
            std::_Exit(2);
        }
        if (!RegistryAccess::setValue(store, Section, QStringLiteral("Count"),
                                      {RegistryType::String, settingVersion(n)}))
            std::_Exit(3);
        if (!told) { // the parent kills only once saving runs
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
            told = true;
        }
    }
}

int saverExit()
{
    const QByteArray folder = qgetenv(LoopVariable);
    if (!folder.isEmpty())
        saveLoop(QString::fromLocal8Bit(folder));
    return 0;
}

[[maybe_unused]] const int s_saverExit = saverExit();

} // namespace

TEST(CrashSafeSave, KilledSavesLeaveWholeFilesAndNoLastingTemporaries)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString reminder = folder + QStringLiteral("/a.QKR");
    {
        RegistryStore store(folder);
        ASSERT_TRUE(RegistryAccess::createKey(store, Section));
        ASSERT_TRUE(RegistryAccess::setValue(store, Section, QStringLiteral("Count"),
                                             {RegistryType::String, settingVersion(0)}));
        QFile file(reminder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reminderVersion(0));
    }

    std::mt19937 random(15);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(LoopVariable), folder);
    qint64 lastReminder = 0;
    qint64 lastSetting = 0;
    QStringList leftBefore;
    int killedWhileSaving = 0;
    int lingering = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess saver;
        saver.setProcessEnvironment(env);
        saver.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(saver.waitForStarted(30000));
        ASSERT_TRUE(saver.waitForReadyRead(30000)) << "the saver does not save";
        QThread::usleep(delayMicroseconds(random));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(30000));
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "the saver ended on its own";

        const qint64 reminderNow = reminderVersionOf(readAll(reminder));
        const qint64 settingNow = settingVersionOf(folder);
        ASSERT_GE(reminderNow, lastReminder) << "kill " << kill << ": reminder file torn or old";
        ASSERT_GE(settingNow, lastSetting) << "kill " << kill << ": settings file torn or old";
        // Saving started anew: every temporary file of the last kill is gone.
        const QStringList left = temporaries(folder);
        for (const QString &name : leftBefore)
            EXPECT_FALSE(left.contains(name)) << "kill " << kill << ": " << name.toStdString();
        if (!left.isEmpty())
            ++killedWhileSaving;
        lingering = std::max(lingering, int(left.size()));
        leftBefore = left;
        lastReminder = reminderNow;
        lastSetting = settingNow;
    }
    // One more save of each file leaves no temporary file at all.
    TextFile file(reminder, TextFile::Mode::Replace);
    file.write(reminderVersion(lastReminder + 1));
    file.close();
    RegistryStore store(folder);
    EXPECT_TRUE(RegistryAccess::setValue(store, Section, QStringLiteral("Count"),
                                         {RegistryType::String, settingVersion(lastSetting + 1)}));
    EXPECT_TRUE(temporaries(folder).isEmpty());
    EXPECT_LE(lingering, 1) << "temporaries pile up";
    std::printf("%d kills, %d of them left a temporary file; last versions %lld and %lld\n", Kills,
                killedWhileSaving, static_cast<long long>(lastReminder),
                static_cast<long long>(lastSetting));
}
