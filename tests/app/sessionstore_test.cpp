// Where the session files live and how they are written: under
// $XDG_STATE_HOME/kelvane/, one per session, replaced in one step.

#include "app/sessionstore.h"

#include "faultysystem.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or clears XDG_STATE_HOME for as long as the object lives and restores the earlier state in
// its destructor, so that an early return from a test leaves the environment as it was.
class StateHome
{
public:
    // Both members are filled in the initializer list, before the body changes the variable; read
    // any later, they would hold the test's value.
    explicit StateHome(const std::optional<QByteArray> &value)
        : m_had(qEnvironmentVariableIsSet("XDG_STATE_HOME")), m_saved(qgetenv("XDG_STATE_HOME"))
    {
        if (value)
            qputenv("XDG_STATE_HOME", *value);
        else
            qunsetenv("XDG_STATE_HOME");
    }
    ~StateHome()
    {
        if (m_had)
            qputenv("XDG_STATE_HOME", m_saved);
        else
            qunsetenv("XDG_STATE_HOME");
    }

private:
    // Kept beside the value because an empty m_saved can stand for an unset variable as well as
    // for one set to nothing.
    bool m_had;
    QByteArray m_saved;
};

TEST(SessionStoreTest, TheFolderFollowsXdgStateHome)
{
    const QString home = QDir::homePath() + "/.local/state/kelvane";
    struct Case
    {
        const char *name;
        // std::nullopt unsets the variable, while an empty array leaves it set with no text; the
        // two are separate cases with the same expected folder.
        std::optional<QByteArray> stateHome;
        QString expected;
    };
    const Case cases[] = {
        {"set", QByteArray("/var/tmp/state"), "/var/tmp/state/kelvane"},
        {"unset", std::nullopt, home},
        {"empty", QByteArray(""), home},
        {"relative, so invalid", QByteArray("state"), home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the next case starts from the original environment.
        StateHome state(c.stateHome);
        EXPECT_EQ(SessionStore::defaultFolder(), c.expected);
    }
}

TEST(SessionStoreTest, OnlyPlainKeysNameAFile)
{
    struct Case
    {
        const char *key;
        bool valid;
    };
    // 200 characters are the longest key accepted and 201 the first length refused.
    const std::string longest(200, 'a');
    const std::string tooLong(201, 'a');
    // The two c_str() pointers stay valid because the strings are declared before this array and
    // outlive it. The key ending in a newline stands apart from the one with a space, since a
    // pattern ending in $ may match before a final newline.
    const Case cases[] = {{"10a8c0_1797000000_123456", true},
                          {"_", true},
                          {longest.c_str(), true},
                          {"", false},
                          {tooLong.c_str(), false},
                          {"../registry.reg", false},
                          {"a/b", false},
                          {".hidden", false},
                          {"with space", false},
                          {"line\n", false},
                          {"caf\xc3\xa9", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SessionStore::validKey(QString::fromUtf8(c.key)), c.valid);
    }
}

TEST(SessionStoreTest, ASaveReplacesTheFileWholeAndAFailureIsSaid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "state" nor "kelvane" exists yet, so the first save also has to create the folder
    // and its parent.
    const SessionStore store(dir.filePath("state/kelvane"));
    // The two sessions differ in every value, so a part of the first left behind by the second
    // save would break the comparison.
    const SessionFile::Session first{100, {{"a", "first", "01:00:00AM", true}}};
    const SessionFile::Session second{200, {{"b", "second", "02:00:00AM", false}}};

    ASSERT_TRUE(store.save("key", first));
    EXPECT_EQ(*store.load("key"), first);
    ASSERT_TRUE(store.save("key", second));
    EXPECT_EQ(*store.load("key"), second);
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files), QStringList{"session-key"})
        << "a temporary file was left";

    // A file stands where the folder should be: nothing can be written.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const SessionStore blocked(dir.filePath("blocked/kelvane"));
    const IoResult<void> saved = blocked.save("key", first);
    ASSERT_FALSE(saved) << "saved where no folder can be";
    // Failed tells that the system refused the work; the load tests below expect Damaged for
    // content or a file type that is refused.
    EXPECT_EQ(saved.error().kind, IoError::Kind::Failed);
}

// A save that fails on the way, wherever it fails, leaves the old file as it
// was and nothing beside it, and says so.
TEST(SessionStoreTest, ASaveFailingOnTheWayKeepsTheOldFile)
{
    struct Row
    {
        SystemCall call;
        int error;
    };
    // The rows fail the creation of a file, the writing, the flush to disk and the rename. With
    // the last one the new content has been written, yet the old file must still be the one that
    // loads.
    const Row rows[] = {
        {SystemCall::Create, EACCES},
        {SystemCall::Write, ENOSPC},
        {SystemCall::Fsync, EIO},
        {SystemCall::Rename, EBUSY},
    };
    const SessionFile::Session first{100, {{"a", "first", "01:00:00AM", true}}};
    const SessionFile::Session second{200, {{"b", "second", "02:00:00AM", false}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(callName(row.call));
        // A fresh folder for each row, so that leftovers of one failure are not counted against
        // the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const SessionStore store(dir.path());
        // Saved before the fault is set up: this is the old file that has to survive.
        ASSERT_TRUE(store.save("key", first));
        {
            // The inner block ends the life of the faulty system before the load and the listing
            // below.
            FaultySystem system(row.call, row.error);
            const IoResult<void> saved = store.save("key", second);
            ASSERT_FALSE(saved) << "a failed save was taken for done";
            EXPECT_EQ(saved.error().kind, IoError::Kind::Failed);
            EXPECT_TRUE(saved.error().message.contains(store.filePath("key")))
                << saved.error().message.toStdString();
        }
        EXPECT_EQ(*store.load("key"), first);
        // Hidden entries are listed too, so a temporary file whose name starts with a dot would be
        // found.
        EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"session-key"});
    }
}

// A session of that many small windows, as a save writes it.
QByteArray sessionOf(qint64 windows)
{
    SessionFile::Session session{1797000000, {}};
    // Fills the list with equal copies. The count is not limited here, so sessions beyond
    // MaxWindows can be built for the refusals below.
    session.windows.resize(std::size_t(windows), {"Tea", "Tea time", "04:00:00PM", true});
    return SessionFile::write(session);
}

TEST(SessionStoreTest, WhatStandsInTheFilesPlaceIsReadWithABound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SessionStore store(dir.path());
    // symlink, open, mkfifo and the like take bytes, so the path is kept encoded and decoded again
    // for the Qt calls.
    const QByteArray path = QFile::encodeName(store.filePath("key"));
    struct Case
    {
        const char *name;
        std::function<void()> make;
        std::optional<qint64> windows; // none: refused as damaged
        // Part of the expected error message; not looked at when the load succeeds.
        const char *said;
    };
    // The two devices deliver bytes without end, so reading one to its end would not finish. The
    // window counts sit on both sides of the limit: MaxWindows loads, MaxWindows + 1 is refused.
    const Case cases[] = {
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); },
         std::nullopt, "not a file that can be read"},
        {"a link to /dev/urandom",
         [&] { ASSERT_EQ(::symlink("/dev/urandom", path.constData()), 0); }, std::nullopt,
         "not a file that can be read"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path))); }, std::nullopt,
         "not a file that can be read"},
        {"a sparse file past the bound",
         [&] {
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             // Sets the length one byte past the bound without writing any data, so the file takes
             // next to no disk space.
             ASSERT_EQ(::ftruncate(fd, SessionFile::MaxBytes + 1), 0);
             ::close(fd);
         },
         std::nullopt, "larger than a session file can be"},
        {"as many windows as a session keeps",
         [&] { TestFiles::put(QFile::decodeName(path), sessionOf(SessionFile::MaxWindows)); },
         SessionFile::MaxWindows, ""},
        {"one window more",
         [&] { TestFiles::put(QFile::decodeName(path), sessionOf(SessionFile::MaxWindows + 1)); },
         std::nullopt, "more windows than a session keeps"},
        {"10,000 windows", [&] { TestFiles::put(QFile::decodeName(path), sessionOf(10'000)); },
         std::nullopt, "more windows than a session keeps"},
        {"100,000 windows", [&] { TestFiles::put(QFile::decodeName(path), sessionOf(100'000)); },
         std::nullopt, "more windows than a session keeps"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left: this call removes a folder, the unlink after it a
        // file or a link. Whichever does not apply fails without effect.
        QDir(QFile::decodeName(path)).removeRecursively();
        ::unlink(path.constData());
        c.make();
        const IoResult<SessionFile::Session> session = store.load("key");
        if (session) {
            // Guards the dereference in the next line: a load that succeeds although a refusal was
            // expected stops here.
            ASSERT_TRUE(c.windows) << "read";
            EXPECT_EQ(qint64(session->windows.size()), *c.windows);
        } else {
            const IoError &error = session.error();
            EXPECT_FALSE(c.windows) << error.message.toStdString();
            EXPECT_EQ(error.kind, IoError::Kind::Damaged);
            EXPECT_TRUE(error.message.contains(QLatin1String(c.said)))
                << error.message.toStdString();
        }
    }
}

TEST(SessionStoreTest, APipeInTheFilesPlaceIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SessionStore store(dir.path());
    const QByteArray fifo = QFile::encodeName(store.filePath("key"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so the load runs on its own
    // thread and this one can measure the wait.
    auto loading = std::async(std::launch::async, [&] {
        const IoResult<SessionFile::Session> session = store.load("key");
        // An empty optional means that the load succeeded, which the comparison at the end
        // rejects.
        return session ? std::optional<IoError::Kind>() : std::optional(session.error().kind);
    });
    const bool done = loading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The future's get() and its destructor both wait for the thread, so a blocked load would hang
    // the test. Opening the write end wakes the reader, and closing it gives end of file.
    if (!done) {
        // Let the hung open go on, so the test ends.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
    }
    const std::optional<IoError::Kind> refused = loading.get();
    EXPECT_TRUE(done) << "the start waits on a pipe";
    EXPECT_EQ(refused, IoError::Kind::Damaged);
}

} // namespace
