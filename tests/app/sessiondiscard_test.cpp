// The discard command of a saved session removes that session's file and its
// own script, run as a session manager may run it: the first element alone,
// with no arguments, or through a shell.

#include "app/sessiondiscard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a void function. On failure it leaves only this helper, not the test that
// called it. The file is closed when it goes out of scope, so the byte is on disk before the
// caller goes on.
void put(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// No shell takes part: the path is handed over as the program itself, so blanks and quotes in it
// need no escaping here. A start that fails, a run over ten seconds and a crash all give -1, which
// no normal exit code on Unix equals.
int runAlone(const QString &program)
{
    QProcess process;
    process.start(program, {});
    if (!process.waitForFinished(10000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(SessionDiscardTest, TheCommandAloneRemovesTheFileAndItsScriptOnly)
{
    // Folders a user's state may lie under, shell characters included.
    const char *folders[] = {"plain", "with blank", "it's", "$HOME `id` \"q\"", "semi;colon &"};
    for (const char *name : folders) {
        SCOPED_TRACE(name);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString folder = base.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + "/session-c1_1_2";
        const QString neighbour = folder + "/session-c1_1_3";
        put(file);
        put(neighbour);

        // The call does more than build a list: it also writes the script that the next steps run
        // and then expect to have removed itself.
        const QStringList command = SessionDiscard::command(file);
        ASSERT_EQ(command.size(), 1) << command.join(' ').toStdString();
        EXPECT_EQ(command.constFirst(), SessionDiscard::scriptPath(file));
        EXPECT_EQ(runAlone(command.constFirst()), 0);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(SessionDiscard::scriptPath(file)));
        EXPECT_TRUE(QFile::exists(neighbour)) << "another save's file stays";
    }
}

TEST(SessionDiscardTest, TheScriptIsTheOwnersOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("session-c1_1_2");
    put(file);
    SessionDiscard::command(file);
    EXPECT_EQ(QFile::permissions(SessionDiscard::scriptPath(file)) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(SessionDiscardTest, WhereNoScriptCanBeWrittenThePlainCommandRemains)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The parent folder is never created, so the script has nowhere to go. The fallback is four
    // elements instead of one; "--" ends the options of rm.
    const QString file = folder.filePath("missing folder/session-c1_1_2");
    EXPECT_EQ(SessionDiscard::command(file), (QStringList{"rm", "-f", "--", file}));
}

} // namespace
