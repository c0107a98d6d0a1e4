// Where the session files live and how they are written: under
// $XDG_STATE_HOME/kelvane/, one per session, replaced in one step.

#include "sessionstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets or clears the variable for one scope and puts the earlier state back on destruction.
// std::nullopt removes the variable, while an engaged but empty QByteArray leaves it set to
// nothing; the folder test needs both.
class StateHome
{
public:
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
    // Kept apart from the value because qgetenv() returns an empty array both for an unset
    // variable and for one set to nothing. Both members are filled before the constructor body
    // changes the environment.
    bool m_had;
    QByteArray m_saved;
};

TEST(SessionStoreTest, TheFolderFollowsXdgStateHome)
{
    const QString home = QDir::homePath() + "/.local/state/kelvane";
    struct Case
    {
        const char *name;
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
        // Lives for one iteration, so each row starts from the environment found before the test.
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
    const Case cases[] = {{"10a8c0_1797000000_123456", true},
                          {"_", true},
                          {"", false},
                          {"../registry.reg", false},
                          {"a/b", false},
                          {".hidden", false},
                          {"with space", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SessionStore::validKey(QString::fromUtf8(c.key)), c.valid);
    }
}

TEST(SessionStoreTest, ASaveReplacesTheFileWholeAndAFailureIsSaid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "state" nor "kelvane" exists yet in the fresh temporary folder, so the first save
    // and load also prove that missing levels are created.
    const SessionStore store(dir.filePath("state/kelvane"));
    const SessionFile::Session first{100, {{"a", "first", "01:00:00AM", true}}};
    const SessionFile::Session second{200, {{"b", "second", "02:00:00AM", false}}};

    store.save("key", first);
    EXPECT_EQ(store.load("key"), first);
    store.save("key", second);
    EXPECT_EQ(store.load("key"), second);
    // Two saves under one key must leave one entry, named "session-" plus the key.
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files), QStringList{"session-key"})
        << "a temporary file was left";

    // A file stands where the folder should be: nothing can be written.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "blocked" is a regular file, so no folder can be made below it, whatever the user's
    // permissions.
    const SessionStore blocked(dir.filePath("blocked/kelvane"));
    try {
        blocked.save("key", first);
        // Reached only if save() returns normally; the expected path leaves through the exception.
        ADD_FAILURE() << "saved where no folder can be";
    } catch (const ESessionFile &error) {
        EXPECT_EQ(error.kind(), ESessionFile::Kind::Unwritable);
    }
}

} // namespace
