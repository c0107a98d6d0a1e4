// The per-user settings store: where its file lives, and how the file is
// changed and replaced on disk.

#include "io/registrystore.h"
#include "registryaccess.h"
#include "registrycases.h"

#include <cerrno>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "faultysystem.h"

#include <gtest/gtest.h>

using namespace RegistryCases;

namespace {

// Drives a RegistryStore through the RegistryAccess calls and checks the outcome twice over: by
// asking the store again, and by reading the file's raw bytes past it. The location test changes
// environment variables through ScopedEnv; the fixture tests instead hand the store a folder
// inside a temporary directory. Neither that folder nor the file exists when a fixture test
// starts, so a test must first create a key or write the file itself. The failure tests make a
// save impossible and then look at what is left on disk.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a test that must tell a missing file from an
    // empty one asks QFile::exists instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // The file is closed, and so flushed, when it goes out of scope; the store can read the bytes
    // as soon as this returns.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets or clears environment variables for one test and puts them back after.
class ScopedEnv
{
public:
    void set(const char *name, std::optional<QByteArray> value)
    {
        // The old value is taken before the change. nullopt records a variable that was not set at
        // all, which is not the same as one set to an empty string.
        m_saved.push_back({name, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // Newest first: if one name was set twice, the entry saved first is restored last and the
        // variable ends with its value from before the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    // Only the pointers to the names are kept, so a name must outlive this object; string literals
    // do.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace

// ---- the store on disk ----------------------------------------------------

TEST(RegistryStoreLocation, FollowsTheEnvironment)
{
    struct Case
    {
        const char *name;
        // nullopt unsets the variable, while "" sets it to an empty value.
        std::optional<QByteArray> settingsDir, configHome;
        QString folder;
    };
    const Case cases[] = {
        {"own variable wins", "/s", "/x", QStringLiteral("/s")},
        {"XDG config home", std::nullopt, "/x", QStringLiteral("/x/kelvane")},
        {"empty own variable is unset", "", "/x", QStringLiteral("/x/kelvane")},
        {"home's .config", std::nullopt, std::nullopt, QStringLiteral("/h/.config/kelvane")},
        {"relative XDG path ignored", std::nullopt, "rel", QStringLiteral("/h/.config/kelvane")},
    };
    for (const Case &c : cases) {
        // One per row, so the environment is put back before the next row starts.
        ScopedEnv env;
        env.set("HOME", "/h");
        // Both variables are set or cleared in every row, so nothing from the environment of
        // whoever runs the tests gets in. A settings folder of "/s" is used as it stands, while
        // "/x" from XDG gains "/kelvane".
        env.set("KELVANE_SETTINGS_DIR", c.settingsDir);
        env.set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(RegistryStore::defaultFolder(), c.folder) << c.name;
        EXPECT_EQ(RegistryStore().filePath(), c.folder + QStringLiteral("/registry.reg")) << c.name;
    }
}

class RegistryStoreTest : public ::testing::Test
{
protected:
    // Two levels below the temporary directory, neither of them made yet, so the first save has to
    // create both.
    QString folder() const { return m_dir.path() + QStringLiteral("/config/kelvane"); }
    QString file() const { return folder() + QStringLiteral("/registry.reg"); }

    QTemporaryDir m_dir;
    // Built from folder(), which reads m_dir: m_dir must stay declared above it, as members are
    // initialised in the order of their declaration.
    RegistryStore m_store{folder()};
};

TEST_F(RegistryStoreTest, CreatingAKeyCreatesFolderAndFile)
{
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE")));
    // Key names given to the store are relative to HKEY_CURRENT_USER; the file spells out the full
    // path.
    EXPECT_EQ(fileBytes(file()), QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\KVNE]\n\n"));
    // Created in capitals and found in small letters: key lookup ignores case.
    EXPECT_TRUE(RegistryAccess::keyExists(m_store, QStringLiteral("kvne")));
    EXPECT_FALSE(RegistryAccess::keyExists(m_store, QStringLiteral("KVNE\\KVNE")));
}

TEST_F(RegistryStoreTest, MissingFileHasNoKeysAndReadingLeavesItMissing)
{
    EXPECT_FALSE(RegistryAccess::keyExists(m_store, QStringLiteral("KVNE")));
    EXPECT_EQ(
        lookupOf(RegistryAccess::queryValue(m_store, QStringLiteral("KVNE"), QStringLiteral("V"))),
        Lookup::Missing);
    // Comes after both reads, as either of them could have created the file.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(RegistryStoreTest, AChangeKeepsEverythingElseInTheFile)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray original = fixture("roundtrip.reg");
    ASSERT_TRUE(writeBytes(file(), original));
    const QString section = QStringLiteral("KVNE\\KVNE");
    const RegistryValue text{RegistryType::String, raw("new\0")};

    ASSERT_TRUE(RegistryAccess::setValue(m_store, section, QStringLiteral("Splash"), text));
    ASSERT_TRUE(RegistryAccess::setValue(m_store, section, QStringLiteral("Added"), text));

    // The same two changes in the same order, made in memory on the same bytes. The saved file
    // must equal that result, so anything the store itself dropped or reordered shows up here.
    auto expected = RegistryFile::parse(original);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(expected->setValue("HKEY_CURRENT_USER\\KVNE\\KVNE", "Splash", text));
    ASSERT_TRUE(expected->setValue("HKEY_CURRENT_USER\\KVNE\\KVNE", "Added", text));
    EXPECT_EQ(fileBytes(file()), textOf(*expected));
    EXPECT_EQ(valueOf(RegistryAccess::queryValue(m_store, section, QStringLiteral("SPLASH"))),
              text);
}

TEST_F(RegistryStoreTest, SetValueNeedsAnExistingKey)
{
    // The same call is made before and after createKey, so the missing key is the only reason for
    // the first to fail.
    EXPECT_FALSE(RegistryAccess::setValue(m_store, QStringLiteral("KVNE"), QStringLiteral("V"),
                                          {RegistryType::String, "x"}));
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE")));
    EXPECT_TRUE(RegistryAccess::setValue(m_store, QStringLiteral("KVNE"), QStringLiteral("V"),
                                         {RegistryType::String, "x"}));
}

TEST_F(RegistryStoreTest, HugeValuesRoundTrip)
{
    QByteArray bytes(1024 * 1024, '\0');
    // 131 and 251 share no factor, so the bytes run through all of 0 to 250 before repeating: 0,
    // 131, 11 (262 - 251), and so on. A period of 251 fits no power-of-two block, so a lost or
    // moved block would not go unnoticed.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 % 251);
    QByteArray text(1024 * 1024, 'x');
    text[100] = '\xE9'; // not UTF-8
    text.append('\0');
    const QString key = QStringLiteral("KVNE");
    ASSERT_TRUE(RegistryAccess::createKey(m_store, key));
    ASSERT_TRUE(RegistryAccess::setValue(m_store, key, QStringLiteral("Bin"),
                                         {RegistryType::Binary, bytes}));
    ASSERT_TRUE(RegistryAccess::setValue(m_store, key, QStringLiteral("Text"),
                                         {RegistryType::String, text}));
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both megabyte values on a
    // failure.
    EXPECT_TRUE(valueOf(RegistryAccess::queryValue(m_store, key, QStringLiteral("Bin"))).data ==
                bytes);
    EXPECT_TRUE(valueOf(RegistryAccess::queryValue(m_store, key, QStringLiteral("Text"))).data ==
                text);
}

TEST_F(RegistryStoreTest, SavingLeavesOnlyTheFile)
{
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE\\KVNE")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RegistryAccess::setValue(m_store, QStringLiteral("KVNE\\KVNE"),
                                             QStringLiteral("V%1").arg(i),
                                             {RegistryType::String, "x"}));
    // Hidden entries are listed too, so a temporary file with a leading dot would be caught after
    // any of the four saves.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("registry.reg")});
}

TEST_F(RegistryStoreTest, SavingKeepsTheFilesPermissions)
{
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE")));
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0600), 0);
    // A second key forces another save, now over a file whose mode was narrowed by hand. A
    // replacement file left with its default mode would fail the check below.
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE\\KVNE")));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RegistryStoreTest, AFailedSaveLeavesTheOldFileWhole)
{
    ASSERT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE")));
    const QByteArray before = fileBytes(file());
    {
        // The new file cannot take the old one's place.
        FaultySystem system(SystemCall::Rename, EACCES);
        // The fault lasts only to the end of this block; the checks after it run on the real
        // system calls.
        EXPECT_FALSE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE\\KVNE")));
    }
    EXPECT_EQ(fileBytes(file()), before);
    // The new file that could not be moved into place must be gone as well.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("registry.reg")});
    // A key that already exists needs no save and so still succeeds.
    EXPECT_TRUE(RegistryAccess::createKey(m_store, QStringLiteral("KVNE")));
}

TEST_F(RegistryStoreTest, AFolderThatCannotBeMadeMakesNothing)
{
    // A regular file stands where a parent folder is needed, so making the folder fails for every
    // user, even one whom permission bits would not stop.
    ASSERT_TRUE(writeBytes(m_dir.path() + QStringLiteral("/plain"), "not a folder"));
    RegistryStore store(m_dir.path() + QStringLiteral("/plain/kelvane"));
    EXPECT_FALSE(RegistryAccess::createKey(store, QStringLiteral("KVNE")));
    EXPECT_FALSE(RegistryAccess::keyExists(store, QStringLiteral("KVNE")));
}
