// The settings store over a registry file in a temporary folder: the start's
// reads, the Options dialog's writes, how stored values read, and every
// failure the user can meet.

#include "settings/settingsstore.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "core/exceptions.h"
#include "core/textfile.h"
#include "faultysystem.h"
#include "io/registrystore.h"
#include "registryaccess.h"

#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A copy of the program that takes the settings lock and hangs: this test
// program started again with KV_HOLD_SETTINGS_LOCK set to the lock file. It
// says "holding" once it holds the lock, before any test runs, and waits to
// be killed.
constexpr char HoldVariable[] = "KV_HOLD_SETTINGS_LOCK";

// In an ordinary run the variable is unset, so this returns 0 and the tests go on. With it set the
// function doesn't return: the process either exits with code 2 because the lock is taken, or
// sleeps in the loop at the end.
int holderExit()
{
    const QByteArray lockFile = qgetenv(HoldVariable);
    if (lockFile.isEmpty())
        return 0;
    // The name the lock file records is the one a waiter sees for this
    // process: a lock of a process named otherwise counts as left behind.
    QCoreApplication::setApplicationName(
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName());
    // The lock is a local of a function that doesn't return once the lock is taken, so the
    // destructor that would release it doesn't run. Only killing the process ends the hold.
    QLockFile lock(QFile::decodeName(lockFile));
    if (!lock.tryLock(0))
        std::_Exit(2);
    // The parent test waits for output from this process before it goes on. Standard output is a
    // pipe there and so fully buffered: without the flush the word would stay in the buffer and
    // the parent would time out.
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Initialising this variable runs holderExit() before main(). HoldVariable is constexpr and so
// already usable, but the QString constants below are initialised later in this file, so
// holderExit() must not use them.
[[maybe_unused]] const int s_holderExit = holderExit();

// Passed to the store as the section name. In the file it is the second KVNE of
// HKEY_CURRENT_USER\KVNE\KVNE; the first is the store's own key, which exists without the section
// after a first start.
const QString Kvne = QStringLiteral("KVNE");
const QString Section = QStringLiteral("KVNE\\KVNE"); // the section's key below HKEY_CURRENT_USER

// Keeps zeros inside the literal, which a QByteArray made from a plain char pointer would stop at.
// N counts the literal's own closing zero, hence N - 1: raw("1\0") has N = 3 and gives two bytes,
// '1' and 0.
template <qsizetype N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// A missing file, one that can't be opened and an empty one all give an empty array. Tests that
// must tell these apart also compare the folder's entries.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message of the registry error the call raises; empty when it raises none.
QString errorOf(const std::function<void()> &call)
{
    // Only the registry's exception is turned into a text. An exception of another type passes
    // through to the test framework and fails the test.
    try {
        call();
    } catch (const ERegistryException &error) {
        return error.message();
    }
    return QString();
}

// What start() reads and save() writes. The initial values equal the defaults start() passes, so
// save({}) stores both flags as "1" and both texts empty. The brace lists in the tests depend on
// this field order, with the name before the path.
struct Settings
{
    bool splash = true;
    bool seconds = true;
    QString browserName;
    QString browserPath;
};

// Gives each test its own temporary folder and directs the store there through
// KELVANE_SETTINGS_DIR. The variable belongs to the whole process, so a test must choose its
// folder before it opens a store, and TearDown() puts the old value back.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv() gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set is kept separately. TearDown() needs that to choose between setting
        // and unsetting it.
        m_hadVariable = qEnvironmentVariableIsSet("KELVANE_SETTINGS_DIR");
        m_savedVariable = qgetenv("KELVANE_SETTINGS_DIR");
        useFolder(QStringLiteral("kelvane"));
    }
    void TearDown() override
    {
        if (m_hadVariable)
            qputenv("KELVANE_SETTINGS_DIR", m_savedVariable);
        else
            qunsetenv("KELVANE_SETTINGS_DIR");
    }

    // Points the store at a (not yet existing) folder below the temporary one.
    void useFolder(const QString &relative)
    {
        // The folder is named but not made, so a test can begin as a new user would. Tests that
        // need it present make it themselves or through install().
        m_folder = m_dir.path() + QLatin1Char('/') + relative;
        qputenv("KELVANE_SETTINGS_DIR", QFile::encodeName(m_folder));
    }
    QString file() const { return m_folder + QStringLiteral("/registry.reg"); }
    // Hidden entries are included, so a leftover file whose name starts with a dot would show in a
    // before-and-after comparison.
    QStringList folderEntries() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Puts a fixture in the settings file's place in the current folder, so useFolder() must come
    // first. A failed ASSERT here leaves this helper but not the test that called it.
    void install(const char *fixture)
    {
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // QFile::copy() refuses to overwrite, and some tests install a second fixture over a first
        // one.
        QFile::remove(file());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KV_TEST_DATA "/settings/") + QLatin1String(fixture), file()))
            << fixture;
    }

    // Stores a value of any type, as another program could.
    void storeValue(const QString &name, const RegistryValue &value)
    {
        // Goes to the registry directly, since SettingsStore's writes used here take flags and
        // texts, not numbers, bytes or malformed strings. A value stored under the same name
        // before is replaced, which lets table-driven tests reuse one file.
        RegistryStore registry(m_folder);
        ASSERT_TRUE(RegistryAccess::createKey(registry, Section));
        ASSERT_TRUE(RegistryAccess::setValue(registry, Section, name, value));
    }

    // A settings file that the grammar takes but that is larger than the
    // store reads: the flags "0", then a comment that makes it one byte too
    // large.
    void writeLargeFile()
    {
        ASSERT_TRUE(QDir().mkpath(m_folder));
        QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\n\"Splash\"=\"0\"\n"
                          "\"TmeFmt\"=\"0\"\n;";
        // The filler is what is missing up to one byte past the limit. With a limit of 1000 and 70
        // bytes of text so far, 931 letters would bring the file to 1001 bytes. The flags are
        // stored as "0", so a start that read them would show false instead of the default true.
        text.append(QByteArray(RegistryFile::MaxFileBytes + 1 - text.size(), 'x'));
        QFile out(file());
        // The file is flushed and closed when `out` goes out of scope at the end of the helper, so
        // callers see the full size once it returns.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
    }

    // The main window's reads at start, in its order.
    static Settings start()
    {
        // Makes a store of its own for the whole sequence. The flags default to true and the texts
        // to empty, so a test that expects false or a text knows it came from the file.
        SettingsStore store;
        Settings read;
        store.OpenSettings(Kvne);
        read.splash = store.ReadFlag(Kvne, QStringLiteral("Splash"), true);
        read.seconds = store.ReadFlag(Kvne, QStringLiteral("TmeFmt"), true);
        read.browserName = store.ReadText(Kvne, QStringLiteral("BName"), QString());
        read.browserPath = store.ReadText(Kvne, QStringLiteral("Browser"), QString());
        store.CloseSettings();
        return read;
    }

    // The Options dialog's writes, in its order.
    static void save(const Settings &settings)
    {
        // New values land in the file in the order of these calls, with Browser ahead of BName
        // although Settings has them the other way round. Tests that compare the file's bytes
        // depend on it. An exception from a write leaves the function before CloseSettings().
        SettingsStore store;
        store.OpenSettings(Kvne);
        store.WriteFlag(Kvne, QStringLiteral("Splash"), settings.splash);
        store.WriteFlag(Kvne, QStringLiteral("TmeFmt"), settings.seconds);
        store.WriteText(Kvne, QStringLiteral("Browser"), settings.browserPath);
        store.WriteText(Kvne, QStringLiteral("BName"), settings.browserName);
        store.CloseSettings();
    }

    // Removes the temporary folder with its contents when the fixture is destroyed, which is after
    // TearDown().
    QTemporaryDir m_dir;
    // The folder in use, changed by useFolder(). file() and folderEntries() work from it at the
    // time they are called, so a path taken before a change of folder is out of date.
    QString m_folder;

private:
    bool m_hadVariable = false;
    QByteArray m_savedVariable;
};

} // namespace

// ---- the start and the save -----------------------------------------------

TEST_F(SettingsStoreTest, FirstStartGivesDefaultsAndLeavesOnlyTheEmptyStoreKey)
{
    // Neither folder nor file exists yet. Opening the store makes both, with the header and the
    // store's key, while the four reads find no section and give their defaults.
    const Settings read = start();
    EXPECT_TRUE(read.splash);
    EXPECT_TRUE(read.seconds);
    EXPECT_TRUE(read.browserName.isEmpty());
    EXPECT_TRUE(read.browserPath.isEmpty());
    const QByteArray storeKeyOnly = "REGEDIT4\n\n[HKEY_CURRENT_USER\\KVNE]\n\n";
    EXPECT_EQ(fileBytes(file()), storeKeyOnly);
    start();
    EXPECT_EQ(fileBytes(file()), storeKeyOnly) << "reading must not create the section";
}

TEST_F(SettingsStoreTest, SavedSettingsComeBackAtTheNextStart)
{
    // The rows share one file, so each save replaces the values of the row before; the second row
    // thus shows that an empty text overwrites a stored one. The others hold what could be lost on
    // the way: quotes and backslashes, letters outside ASCII, outer spaces, and a %PATH% that must
    // not be expanded.
    const Settings cases[] = {
        {true, true, QStringLiteral("The \"Best\" Browser"),
         QStringLiteral("C:\\Program Files\\b.exe")},
        {false, false, QString(), QString()},
        {true, false, QStringLiteral("Naïve 名前 €"),
         QStringLiteral("/opt/ünï/browser --new-window")},
        {false, true, QStringLiteral("  spaces  "), QStringLiteral("%PATH%")},
    };
    for (const Settings &saved : cases) {
        save(saved);
        const Settings read = start();
        const std::string row = saved.browserName.toStdString();
        EXPECT_EQ(read.splash, saved.splash) << row;
        EXPECT_EQ(read.seconds, saved.seconds) << row;
        EXPECT_EQ(read.browserName, saved.browserName) << row;
        EXPECT_EQ(read.browserPath, saved.browserPath) << row;

        // All four are string values; flags as the texts "1" and "0".
        RegistryStore registry(m_folder);
        // Reads past SettingsStore to check the type and the exact bytes. A store that wrote and
        // read flags as numbers would pass the checks above but fail here, as it should, since the
        // flag is expected as a digit and a closing zero.
        const auto seconds =
            RegistryAccess::queryValue(registry, Section, QStringLiteral("TmeFmt"));
        ASSERT_TRUE(seconds) << row;
        EXPECT_EQ(*seconds,
                  (RegistryValue{RegistryType::String, saved.seconds ? raw("1\0") : raw("0\0")}));
        const auto name = RegistryAccess::queryValue(registry, Section, QStringLiteral("BName"));
        ASSERT_TRUE(name) << row;
        // In memory a text is UTF-8 with one closing zero, so the empty name of the second row is
        // a single zero byte and not an empty array.
        EXPECT_EQ(*name, (RegistryValue{RegistryType::String, saved.browserName.toUtf8() + '\0'}));
    }
}

TEST_F(SettingsStoreTest, SaveWritesTheSectionInExportForm)
{
    // Covers the escaping of the export form: a backslash is doubled and a quote gets a backslash
    // before it, so C:\b.exe becomes C:\\b.exe in the file. The store's key is written as a key of
    // its own ahead of the section.
    save({true, false, QStringLiteral("B \"1\""), QStringLiteral("C:\\b.exe")});
    EXPECT_EQ(fileBytes(file()), QByteArray("REGEDIT4\n"
                                            "\n"
                                            "[HKEY_CURRENT_USER\\KVNE]\n"
                                            "\n"
                                            "[HKEY_CURRENT_USER\\KVNE\\KVNE]\n"
                                            "\"Splash\"=\"1\"\n"
                                            "\"TmeFmt\"=\"0\"\n"
                                            "\"Browser\"=\"C:\\\\b.exe\"\n"
                                            "\"BName\"=\"B \\\"1\\\"\"\n"
                                            "\n"));
}

TEST_F(SettingsStoreTest, AMegabyteTextRoundTrips)
{
    QString text;
    // "ab€d" is four characters but six bytes in UTF-8, as the euro sign takes three. 180 * 1024
    // rounds give 1,105,920 bytes, a little over the 1,048,576 of a megabyte.
    for (int i = 0; i < 180 * 1024; ++i) // over a megabyte of UTF-8
        text += QStringLiteral("ab€d");
    SettingsStore store;
    store.OpenSettings(Kvne);
    store.WriteText(Kvne, QStringLiteral("BName"), text);
    // Compared with == inside EXPECT_TRUE because a failing EXPECT_EQ would print both megabyte
    // texts.
    EXPECT_TRUE(store.ReadText(Kvne, QStringLiteral("BName"), QString()) == text);
}

// ---- how stored values read -----------------------------------------------

TEST_F(SettingsStoreTest, FlagsReadByTheirText)
{
    // What the stored text should make of the flag. AsDefault stands for a text that isn't taken
    // as a number, where the caller's default decides.
    enum Reads
    {
        AsTrue,
        AsFalse,
        AsDefault
    };
    // A number other than zero is true, in decimal or in hex after 0x or $, and zero in any of the
    // listed spellings is false. A space before the number is accepted and one after it is not,
    // and a sign before $ isn't accepted either.
    const struct
    {
        const char *text;
        Reads reads;
    } cases[] = {
        {"1", AsTrue},     {"2", AsTrue},      {"-1", AsTrue},     {"0x10", AsTrue},
        {"$1F", AsTrue},   {" 1", AsTrue},     {"0X1f", AsTrue},   {"0", AsFalse},
        {"00", AsFalse},   {"-0", AsFalse},    {"0x0", AsFalse},   {"$0", AsFalse},
        {"", AsDefault},   {"yes", AsDefault}, {"no", AsDefault},  {"1 ", AsDefault},
        {"0 ", AsDefault}, {"0x", AsDefault},  {"-$1", AsDefault},
    };
    for (const auto &c : cases) {
        // The value is stored before the store under test opens, so that store finds this row's
        // text in the file.
        storeValue(QStringLiteral("Splash"), {RegistryType::String, QByteArray(c.text) + '\0'});
        SettingsStore store;
        store.OpenSettings(Kvne);
        // Both defaults are needed to tell a fallback from a result. "yes" read as true would pass
        // with the default true, but with the default false it would give true where false is
        // expected.
        for (const bool defaultValue : {false, true}) {
            const bool expected = c.reads == AsDefault ? defaultValue : c.reads == AsTrue;
            EXPECT_EQ(store.ReadFlag(Kvne, QStringLiteral("Splash"), defaultValue), expected)
                << "'" << c.text << "' with default " << defaultValue;
        }
    }
}

TEST_F(SettingsStoreTest, TextsReadByValueKind)
{
    // Differs from every stored text, so a row that expects an empty text can't pass by falling
    // back to the default.
    const QString fallback = QStringLiteral("DEFAULT");
    const QString invalid = QStringLiteral("Invalid data type for 'BName'");
    using T = RegistryType;
    // A row gives either a text or an error, and the loop compares the text only when no error is
    // expected. In the last row E9 followed by a space isn't valid UTF-8, so the whole text reads
    // as Windows-1252: E9 is é, 80 is €, 96 is –, and 81, which has no character there, becomes
    // U+0081.
    const struct
    {
        const char *name;
        RegistryValue stored;
        QString text;  // what ReadText gives
        QString error; // or the error it raises
    } cases[] = {
        {"text with its zero", {T::String, raw("abc\0")}, QStringLiteral("abc"), {}},
        {"text without a zero", {T::String, "abc"}, QStringLiteral("abc"), {}},
        {"text ends at the first zero", {T::String, raw("ab\0cd\0")}, QStringLiteral("ab"), {}},
        {"expandable text, not expanded",
         {T::ExpandString, raw("%HOME%\\b\0")},
         QStringLiteral("%HOME%\\b"),
         {}},
        {"empty string is not the default", {T::String, {}}, QString(), {}},
        {"empty text is not the default", {T::String, raw("\0")}, QString(), {}},
        {"empty number reads empty", {T::DWord, {}}, QString(), {}},
        {"empty bytes read empty", {T::Binary, {}}, QString(), {}},
        {"number", {T::DWord, raw("\1\0\0\0")}, {}, invalid},
        {"bytes", {T::Binary, "abc"}, {}, invalid},
        {"list of texts", {RegistryType(7), raw("a\0\0")}, {}, invalid},
        {"UTF-8", {T::String, raw("caf\xC3\xA9 \xE2\x82\xAC\0")}, QStringLiteral("café €"), {}},
        {"not UTF-8 reads as Windows-1252",
         {T::String, raw("caf\xE9 \x80\x96\x81\0")},
         QStringLiteral("café €–\u0081"),
         {}},
    };
    for (const auto &c : cases) {
        storeValue(QStringLiteral("BName"), c.stored);
        SettingsStore store;
        store.OpenSettings(Kvne);
        QString text;
        // When ReadText raises, the assignment doesn't happen and `text` stays empty.
        const QString error =
            errorOf([&] { text = store.ReadText(Kvne, QStringLiteral("BName"), fallback); });
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error.isEmpty()) {
            EXPECT_EQ(text, c.text) << c.name;
        }
    }
}

TEST_F(SettingsStoreTest, MissingSectionOrValueGivesTheDefault)
{
    SettingsStore store;
    store.OpenSettings(Kvne);
    EXPECT_EQ(store.ReadText(Kvne, QStringLiteral("BName"), QStringLiteral("d")),
              QStringLiteral("d"));
    // This write creates the section, so the read after it meets a section without the value,
    // where the read before it met no section.
    store.WriteText(Kvne, QStringLiteral("Browser"), QStringLiteral("b"));
    EXPECT_EQ(store.ReadText(Kvne, QStringLiteral("BName"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(store.ReadFlag(QStringLiteral("Other"), QStringLiteral("Browser"), false));
}

// ---- failures -------------------------------------------------------------

TEST_F(SettingsStoreTest, EachFailureHasItsMessage)
{
    // `setUp` prepares the file before the store opens; `call` then runs on the open store and
    // should raise the message. Opening must succeed quietly in these rows, even with a file that
    // can't be parsed, as the loop doesn't catch errors from it.
    const struct
    {
        const char *name;
        std::function<void()> setUp;
        std::function<void(SettingsStore &)> call;
        QString message;
    } cases[] = {
        {"seconds flag stored as a number", [&] { install("tmefmt-dword.reg"); },
         [](SettingsStore &s) { s.ReadFlag(Kvne, QStringLiteral("TmeFmt"), true); },
         QStringLiteral("Invalid data type for 'TmeFmt'")},
        {"value whose data is malformed", [&] { install("malformed-value.reg"); },
         [](SettingsStore &s) { s.ReadText(Kvne, QStringLiteral("BName"), QString()); },
         QStringLiteral("Failed to get data for 'BName'")},
        {"settings file that cannot be parsed", [&] { install("no-header.reg"); },
         [](SettingsStore &s) { s.WriteFlag(Kvne, QStringLiteral("Splash"), true); },
         QStringLiteral("Failed to create key KVNE")},
        {"text that would make the file too large to read", [&] { save({}); },
         [](SettingsStore &s) {
             // The text alone is as long as the largest file allowed, so with the header, the keys
             // and the other values around it the result is over the limit.
             s.WriteText(Kvne, QStringLiteral("BName"), QString(RegistryFile::MaxFileBytes, u'x'));
         },
         QStringLiteral("Failed to set data for 'BName'")},
        {"settings file that cannot be replaced", [&] { save({}); },
         [](SettingsStore &s) {
             // The new file cannot take the old one's place, whoever runs the test.
             FaultySystem system(SystemCall::Rename, EACCES);
             // The faulty system is a local of this lambda, so it is in place for this write but
             // not for the save and the opening that come before it.
             s.WriteText(Kvne, QStringLiteral("BName"), QStringLiteral("x"));
         },
         QStringLiteral("Failed to set data for 'BName'")},
    };
    int row = 0;
    for (const auto &c : cases) {
        // Each row gets a folder of its own, row1, row2 and so on. It must be chosen before
        // setUp(), whose lambdas look up the current folder when they run.
        useFolder(QStringLiteral("row%1").arg(++row));
        c.setUp();
        SettingsStore store;
        store.OpenSettings(Kvne);
        EXPECT_EQ(errorOf([&] { c.call(store); }), c.message) << c.name;
    }
}

TEST_F(SettingsStoreTest, AMalformedValueSpoilsOnlyItself)
{
    install("malformed-value.reg");
    SettingsStore store;
    store.OpenSettings(Kvne);
    // The default is true, so false can come only from the stored value: the readable lines of the
    // file still count.
    EXPECT_FALSE(store.ReadFlag(Kvne, QStringLiteral("Splash"), true));
    EXPECT_EQ(store.ReadText(Kvne, QStringLiteral("Browser"), QString()),
              QStringLiteral("/usr/bin/browser"));

    // Another write keeps the broken line as it was; writing the value mends it.
    store.WriteText(Kvne, QStringLiteral("Browser"), QStringLiteral("/b"));
    // The broken line has no closing quote. The line breaks on both sides of the search text make
    // sure it stands unchanged as a whole line, not as part of a mended one.
    EXPECT_NE(fileBytes(file()).indexOf("\n\"BName\"=\"Fire\n"), -1);
    store.WriteText(Kvne, QStringLiteral("BName"), QStringLiteral("Fox"));
    EXPECT_EQ(store.ReadText(Kvne, QStringLiteral("BName"), QString()), QStringLiteral("Fox"));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeOpenedIsNeverWritten)
{
    // The ways a store can fail to open, from unreadable contents to a folder in the file's place.
    // The opening itself should raise nothing; the failure shows at the first write.
    const struct
    {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"binary junk", [&] { install("junk.bin"); }},
        {"no header", [&] { install("no-header.reg"); }},
        {"cut short", [&] { install("truncated.reg"); }},
        {"file that cannot be read", [&] { ASSERT_TRUE(QDir().mkpath(file())); }},
        {"larger than a settings file may be", [&] { writeLargeFile(); }},
        {"folder that cannot be made",
         [&] {
             // A plain file stands where a parent folder is needed, so plain/kelvane can't be
             // made. This row replaces the folder the loop chose, which is why the loop takes its
             // before-picture after setUp().
             QFile plain(m_dir.path() + QStringLiteral("/plain"));
             ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
             useFolder(QStringLiteral("plain/kelvane"));
         }},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("row%1").arg(++row));
        c.setUp();
        // For a row with no readable file both byte arrays are empty and equal, so the list of
        // entries is what shows that nothing was made or removed.
        const QByteArray bytesBefore = fileBytes(file());
        const QStringList entriesBefore = folderEntries();

        // The fixtures store both flags as "0": defaults show nothing was read.
        const Settings read = start();
        EXPECT_TRUE(read.splash && read.seconds) << c.name;
        EXPECT_TRUE(read.browserName.isEmpty() && read.browserPath.isEmpty()) << c.name;

        SettingsStore store;
        store.OpenSettings(Kvne);
        // The four writes go to one store in turn, so a failed write must not leave it in a state
        // where the next one succeeds.
        const std::function<void()> writes[] = {
            [&] { store.WriteFlag(Kvne, QStringLiteral("Splash"), false); },
            [&] { store.WriteFlag(Kvne, QStringLiteral("TmeFmt"), false); },
            [&] { store.WriteText(Kvne, QStringLiteral("Browser"), QStringLiteral("b")); },
            [&] { store.WriteText(Kvne, QStringLiteral("BName"), QStringLiteral("n")); },
        };
        for (const auto &write : writes)
            EXPECT_EQ(errorOf(write), QStringLiteral("Failed to create key KVNE")) << c.name;
        store.CloseSettings();

        // Checked after CloseSettings(), so a write put off until closing would be seen too. The
        // list of entries also shows a lock or temporary file left behind.
        EXPECT_EQ(fileBytes(file()), bytesBefore) << c.name;
        EXPECT_EQ(folderEntries(), entriesBefore) << c.name;
    }
}

// The file read at the opening is replaced before a write (by the user's
// editor, or another program) with one the store cannot read: the write
// fails and leaves that file as it is, not a fresh one in its place.
TEST_F(SettingsStoreTest, AFileSpoiledAfterTheOpeningIsNeverWritten)
{
    const struct
    {
        const char *name;
        std::function<void()> spoil;
    } cases[] = {
        {"binary junk", [&] { install("junk.bin"); }},
        {"cut short", [&] { install("truncated.reg"); }},
        {"larger than a settings file may be", [&] { writeLargeFile(); }},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("spoiled%1").arg(++row));
        install("kept.reg");
        SettingsStore store;
        store.OpenSettings(Kvne);
        // Must come after OpenSettings(): the store has read a good file by now, and the write has
        // to notice that a different one lies in its place.
        c.spoil();
        const QByteArray spoiled = fileBytes(file());

        EXPECT_EQ(
            errorOf([&] { store.WriteText(Kvne, QStringLiteral("Browser"), QStringLiteral("b")); }),
            QStringLiteral("Failed to create key KVNE"))
            << c.name;
        store.CloseSettings();
        EXPECT_EQ(fileBytes(file()), spoiled) << c.name;
    }
}

// ---- files a user may have, and files that must not stop the start ---------

namespace {

// Every warning Qt is given while it lives.
class WarningCapture
{
public:
    // A Qt message handler is a plain function pointer, so what it collects is kept in static
    // members. Two captures alive together would share the lines and mix up the previous handler,
    // so they must follow one another.
    WarningCapture() { s_previous = qInstallMessageHandler(&WarningCapture::handle); }
    ~WarningCapture()
    {
        qInstallMessageHandler(s_previous);
        // The list outlives the object, and without this the next capture would begin with the old
        // lines.
        s_lines.clear();
    }
    // Keeps the warnings that mention a settings file, so other Qt warnings raised meanwhile don't
    // upset the counts. Read it while the capture lives, as the destructor empties the list.
    static QStringList settingsLines() { return s_lines.filter(QStringLiteral("settings file")); }

private:
    // Messages are not passed on to the previous handler, so during a capture Qt's output doesn't
    // reach the log.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            s_lines.append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// Opens of the settings file for reading, through the text files' OS seam.
class CountingSystem final : public TextFile::System
{
public:
    // Puts itself in place as the TextFile system while it lives. The path must be given in the
    // encoded form that open() receives, as the two are compared byte for byte.
    explicit CountingSystem(QByteArray path) : m_path(std::move(path))
    {
        TextFile::setSystem(this);
    }
    ~CountingSystem() override { TextFile::setSystem(nullptr); }
    int open(const char *path, int flags, unsigned mode) override
    {
        // The access mode is a field of several bits, and O_RDONLY is zero on Linux, so it can't
        // be tested as a flag. Opens of other paths, such as the lock's, and opens for writing are
        // not counted.
        if (m_path == path && (flags & O_ACCMODE) == O_RDONLY)
            ++reads;
        return System::open(path, flags, mode);
    }
    int reads = 0;

private:
    QByteArray m_path;
};

} // namespace

TEST_F(SettingsStoreTest, ReadsTheSettingsFilesUsersHave)
{
    const QString navigator = QStringLiteral("C:\\Program Files\\Navigateur\\nav.exe");
    // An empty file is a valid one that gives the defaults. In the other fixtures the flags are
    // false, against a default of true, so a file that was silently skipped would show.
    const struct
    {
        const char *fixture;
        Settings settings;
    } cases[] = {
        {"empty.reg", {true, true, QString(), QString()}},
        {"cr-only.reg", {false, false, QStringLiteral("Navè"), QStringLiteral("/usr/bin/nav")}},
        {"no-final-line-end.reg",
         {false, false, QStringLiteral("Navè"), QStringLiteral("/usr/bin/nav")}},
        {"version5-utf8.reg", {false, false, QStringLiteral("Navè"), navigator}},
        {"version5-utf16.reg", {false, false, QStringLiteral("Navè"), navigator}},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("row%1").arg(++row));
        install(c.fixture);
        // Made inside the loop so that each row starts with no lines.
        WarningCapture warnings;
        const Settings read = start();
        EXPECT_EQ(read.splash, c.settings.splash) << c.fixture;
        EXPECT_EQ(read.seconds, c.settings.seconds) << c.fixture;
        EXPECT_EQ(read.browserName, c.settings.browserName) << c.fixture;
        EXPECT_EQ(read.browserPath, c.settings.browserPath) << c.fixture;
        EXPECT_TRUE(warnings.settingsLines().isEmpty()) << c.fixture;

        // Saving is not blocked, keeps the file's own header and encoding,
        // and keeps the other values.
        const QByteArray header = fileBytes(file()).left(16);
        // The header is taken after start(), which may itself write the store's key. Its 16 bytes
        // are eight code units in a UTF-16 file, enough to show a change of encoding. The name is
        // saved as it was read, so a later difference would come from the save.
        save({true, false, c.settings.browserName, QStringLiteral("/b")});
        EXPECT_TRUE(fileBytes(file()).startsWith(header)) << c.fixture;
        const Settings again = start();
        EXPECT_TRUE(again.splash) << c.fixture;
        EXPECT_FALSE(again.seconds) << c.fixture;
        EXPECT_EQ(again.browserName, c.settings.browserName) << c.fixture;
        EXPECT_EQ(again.browserPath, QStringLiteral("/b")) << c.fixture;
    }
}

TEST_F(SettingsStoreTest, WhatTheProgramDoesNotChangeKeepsItsBytes)
{
    // The start, and then a save when the row has one; the file afterwards,
    // byte for byte. Comments, spacing, the case of hex digits, continued hex
    // data, line ends, an unchanged text in Windows-1252 or in UTF-16 all stay.
    const QString navigator = QStringLiteral("C:\\Program Files\\Navigateur\\nav.exe");
    // A row without `saved` has only a start. kept.reg must come through that untouched, while
    // no-store-key.reg gains the key that the opening creates.
    const struct
    {
        const char *fixture;
        std::optional<Settings> saved;
        const char *expected;
    } cases[] = {
        {"kept.reg", std::nullopt, "kept.reg"},
        {"kept.reg",
         Settings{true, true, QStringLiteral("Caf\u00e9"), QStringLiteral("/usr/bin/new")},
         "kept.saved.reg"},
        {"no-store-key.reg", std::nullopt, "no-store-key.started.reg"},
        {"version5-utf16.reg", Settings{true, false, QStringLiteral("Nav\u00e8"), navigator},
         "version5-utf16.saved.reg"},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("row%1").arg(++row));
        install(c.fixture);
        start();
        if (c.saved)
            save(*c.saved);
        EXPECT_EQ(fileBytes(file()),
                  fileBytes(QStringLiteral(KV_TEST_DATA "/settings/") + QLatin1String(c.expected)))
            << c.fixture << " should become " << c.expected;
    }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeParsedIsNamedOnStandardErrorOnce)
{
    // `where` is a part of the expected line. For junk.bin it shows that bytes which can't be
    // printed are quoted as \x and two hex digits rather than sent out raw.
    const struct
    {
        const char *fixture; // none: one byte larger than the store reads
        const char *where;   // what the line must say of the place
    } cases[] = {
        {"no-header.reg", "line 1 cannot be read: \"[HKEY_CURRENT_USER\\KVNE]\""},
        {"junk.bin", "line 1 cannot be read: \"\\x7fELF\\x02"},
        {"truncated.reg", "line 8 cannot be read: \"\"Browser\"=hex(2):2f,00"},
        {nullptr, "it is larger than the 16 MiB a settings file may hold"},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("row%1").arg(++row));
        if (c.fixture)
            install(c.fixture);
        else
            writeLargeFile();
        WarningCapture warnings;
        // One start is an opening and four reads of a file that can't be parsed, and together they
        // may give one warning, not five.
        start();
        const QStringList lines = warnings.settingsLines();
        ASSERT_EQ(lines.size(), 1) << c.where;
        EXPECT_TRUE(lines.front().contains(file())) << lines.front().toStdString();
        EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.where)))
            << lines.front().toStdString();
        EXPECT_FALSE(lines.front().contains(QLatin1Char('\n'))) << "one line";
    }
}

TEST_F(SettingsStoreTest, TheWarningQuotesAHostileFolderNameSafely)
{
    // The folder comes from the environment: a terminal's escape sequence in
    // it, and a name long enough to fill the screen.
    useFolder("\x1b]0;owned\x07" + QString(200, 'f') +
              QString("/" + QString(200, 'f')).repeated(15));
    // The folder has to exist for the test to mean anything. Its name is 3225 characters below the
    // temporary folder, in parts of at most 210, which stays within Linux's usual limits of 255
    // bytes for a name and 4096 for a path.
    install("no-header.reg");
    WarningCapture warnings;
    start();
    const QStringList lines = warnings.settingsLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.front().contains(QChar(0x1b))) << "an escape sequence went out";
    // A raw string, so this looks for a written backslash and hex digits. The letters after \x07
    // show that the name goes on unharmed past the escaped bytes.
    EXPECT_TRUE(lines.front().contains(R"(\x1b]0;owned\x07fff)")) << lines.front().toStdString();
    EXPECT_LT(lines.front().size(), 600) << "the whole name went out";
    // The end of the message must survive the shortening of the name.
    EXPECT_TRUE(lines.front().endsWith("the file is left as it is"));
}

TEST_F(SettingsStoreTest, EachSequenceReadsTheFileOncePerStep)
{
    // Makes the file with its keys first, so the start that is counted has nothing to create and
    // does nothing but read.
    save({true, true, QStringLiteral("n"), QStringLiteral("p")});
    CountingSystem system(QFile::encodeName(file()));
    start();
    EXPECT_EQ(system.reads, 1) << "the start's open and four reads";
    system.reads = 0;
    save({false, false, QStringLiteral("m"), QStringLiteral("q")});
    EXPECT_EQ(system.reads, 1) << "the opening; its four writes change what it read";
    // Reading once must not cost a write: the values of both texts have to be in the file in the
    // end, in the order save() writes them.
    EXPECT_TRUE(fileBytes(file()).contains("\"Browser\"=\"q\"\n\"BName\"=\"m\"\n"));
}

TEST_F(SettingsStoreTest, APipeInTheFilesPlaceGivesTheDefaultsWithoutWaiting)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QByteArray fifo = QFile::encodeName(file());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a pipe to read normally blocks until a writer appears. The start therefore runs on a
    // thread of its own, and this one can time it and let it go.
    auto reading = std::async(std::launch::async, [] { return start(); });
    const bool done = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) {
        // Let the hung open go on, so the test ends.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
    }
    // get() waits for the thread, so it has to come after the release above; otherwise a hung
    // start would hang the test as well.
    const Settings read = reading.get();
    EXPECT_TRUE(done) << "the start waits on a pipe";
    EXPECT_TRUE(read.splash && read.seconds);
    EXPECT_TRUE(read.browserPath.isEmpty());
    // A save must fail too, rather than put a regular file in the pipe's place.
    EXPECT_EQ(errorOf([] { save({}); }), QStringLiteral("Failed to create key KVNE"));
}

// Runs a start or a save on a thread of its own and tells whether it ended
// within seconds. One that hangs is let go by `release`; one that nothing can
// let go ends the test program with the failure, rather than hang it.
template <typename Result>
bool endsInTime(std::future<Result> &run, const std::function<bool()> &release, const char *what)
{
    // False means the run was late but has been let go, so the caller can record the failure and
    // still call get() without waiting for good.
    if (run.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    if (!release()) {
        std::fprintf(stderr, "FAILED: %s does not end\n", what);
        // Leaves without running destructors. The destructor of a future from std::async waits for
        // its thread, which here doesn't end.
        std::_Exit(1);
    }
    return false;
}

TEST_F(SettingsStoreTest, ALockPathThatIsNoLockFileIsRefusedWithoutWaitingOrReading)
{
    // `release` tells whether the hung call was freed. For the pipe, opening the writing end
    // without blocking works only while a reader has it open; otherwise open() gives -1, close(-1)
    // fails and the answer is false. Nothing ends a read of /dev/zero, so that row says false
    // outright.
    const struct
    {
        const char *name;
        int (*make)(const char *path);
        bool (*release)(const char *path); // lets a hung open go on
    } cases[] = {
        {"a pipe", [](const char *path) { return ::mkfifo(path, 0600); },
         [](const char *path) { return ::close(::open(path, O_WRONLY | O_NONBLOCK)) == 0; }},
        {"a link to an endless device",
         [](const char *path) { return ::symlink("/dev/zero", path); },
         [](const char *) { return false; }},
    };
    int row = 0;
    for (const auto &c : cases) {
        useFolder(QStringLiteral("row%1").arg(++row));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        const QByteArray lock = QFile::encodeName(file() + QStringLiteral(".lock"));
        ASSERT_EQ(c.make(lock.constData()), 0) << c.name;
        // lstat() looks at the link itself. stat() would follow it to the device and miss a link
        // that had been replaced.
        struct stat before;
        ASSERT_EQ(::lstat(lock.constData(), &before), 0);
        const auto release = [&] { return c.release(lock.constData()); };

        // A new user's first start makes the store's key under the lock.
        auto started = std::async(std::launch::async, [] { return start(); });
        // Must come before started.get(), which would wait without a limit if the start hung.
        EXPECT_TRUE(endsInTime(started, release, "the start")) << c.name;
        const Settings read = started.get();
        EXPECT_TRUE(read.splash && read.seconds) << c.name;
        // errorOf() runs inside the thread, so the future carries the message as an ordinary
        // result.
        auto saving = std::async(std::launch::async, [] { return errorOf([] { save({}); }); });
        EXPECT_TRUE(endsInTime(saving, release, "the save")) << c.name;
        EXPECT_EQ(saving.get(), QStringLiteral("Failed to create key KVNE")) << c.name;

        struct stat after;
        ASSERT_EQ(::lstat(lock.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the lock path was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        // QDir::System is needed here: without it QDir leaves out pipes and links to devices, and
        // the lock path would be missing from the list. That registry.reg is absent shows that
        // nothing was written without the lock.
        EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                           QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("registry.reg.lock")})
            << c.name << ": nothing else is made";
    }
}

// A TextFile system that waits only briefly for the settings lock.
class ImpatientSystem final : public TextFile::System
{
public:
    // Like CountingSystem, takes the TextFile system's place while it lives. It changes just the
    // waiting time, so a test of a held lock ends after a fraction of a second.
    ImpatientSystem() { TextFile::setSystem(this); }
    ~ImpatientSystem() override { TextFile::setSystem(nullptr); }
    std::chrono::milliseconds lockPatience() override { return std::chrono::milliseconds(300); }
};

TEST_F(SettingsStoreTest, ALockHeldByACopyThatHangsEndsTheStartAndTheSaveInTime)
{
    // The other process takes the lock before any store has made the folder, and a lock file can't
    // be created in a folder that doesn't exist.
    ASSERT_TRUE(QDir().mkpath(m_folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment alone. In this process the variable stays unset, and the
    // child, the same program, stops in holderExit() instead of running the tests.
    env.insert(QString::fromLatin1(HoldVariable), file() + QStringLiteral(".lock"));
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(holder.waitForStarted(30000));
    // Waits for the word "holding". Without this the start could get to the lock first and the
    // test would show nothing. A child that fails to take the lock exits without output, and the
    // wait fails.
    ASSERT_TRUE(holder.waitForReadyRead(30000)) << "the other copy does not take the lock";
    ImpatientSystem impatient;

    // A new user's first start creates the store's key under the lock; then
    // a save.
    QElapsedTimer elapsed;
    elapsed.start();
    auto started = std::async(std::launch::async, [] { return start(); });
    const bool startEnded = started.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    auto saving = std::async(std::launch::async, [] { return errorOf([] { save({}); }); });
    const bool saveEnded = saving.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Taken before the holder is killed, so the time covers only waits during which the lock was
    // held. Two waits of 300 ms leave ample room below the 5000 ms allowed.
    const qint64 waited = elapsed.elapsed();
    holder.kill(); // lets a hung start or save go on, so the test ends
    // Also collects the ended child. Until then its process id still counts as existing, and the
    // save below could take the lock for a live one.
    holder.waitForFinished(30000);
    const Settings read = started.get();
    const QString saveError = saving.get();

    EXPECT_TRUE(startEnded) << "the start waits for the lock without a limit";
    EXPECT_TRUE(saveEnded) << "the save waits for the lock without a limit";
    EXPECT_LT(waited, 5000);
    EXPECT_TRUE(read.splash && read.seconds);
    EXPECT_EQ(saveError, QStringLiteral("Failed to create key KVNE"));
    // Neither the start nor the save may create the file without holding the lock.
    EXPECT_FALSE(QFile::exists(file()));

    // The lock of a copy that is gone is taken at once.
    save({false, true, QStringLiteral("n"), QStringLiteral("p")});
    // The killed process had no chance to remove its lock file, so the save before this had to
    // recognise it as left behind. Splash was saved as false against a default of true, which
    // proves that the save reached the file.
    EXPECT_FALSE(start().splash);
}
