// Help > Help..., the game (Ctrl+G) and Options > Show ME!, driven through
// the main window's menu: what is started, and what is shown.

#include "appfixture.h"
#include "argumentrecorder.h"
#include "companions/launchers.h"
#include "companions/notices.h"
#include "datafolder.h"
#include "input.h"
#include "io/process.h"
#include "io/systemdirs.h"
#include "launchrecorder.h"
#include "mainwin/mainform.h"
#include "state/mainstate.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <ostream>
#include <sys/wait.h>

// Drives the menu items that launch something and checks the argument list each start gets and the
// message boxes that appear. startWithBrowser() stores the settings, builds the main form and
// empties the recorded lists; item() needs that form. Until useRealStart() a recorder takes the
// starts and makes them fail; afterwards real starts are made and noChildLeft() checks that no
// process remains. useRealStart() has to follow startWithBrowser(), which still uses the recorder.
// PrintTo lets GoogleTest show a QString as text in its failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString DataFolder = QStringLiteral("/opt/kelvane/share/kelvane");
const QString Page = DataFolder + QStringLiteral("/kvne.html");

class LaunchersTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_dataFolder.emplace(DataFolder);
        m_recorder.emplace(*this);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp(). After useRealStart() the recorder is already
        // gone and this reset() does nothing.
        m_recorder.reset();
        m_dataFolder.reset();
        AppFixture::TearDown();
    }

    // A run whose settings hold this browser path (none: not set).
    void startWithBrowser(const std::optional<QString> &browserPath)
    {
        // A test that loops over rows comes here again with a form still present and needs a new
        // run before the next settings are stored.
        if (MainForm)
            newRun();
        QByteArray values = "\"Splash\"=\"0\"\r\n";
        if (browserPath) {
            QByteArray escaped = browserPath->toUtf8();
            // Backslashes are doubled first. The other way round, the backslash put before a quote
            // would be doubled too, and that quote would end the value early.
            escaped.replace("\\", "\\\\").replace("\"", "\\\"");
            values += "\"Browser\"=\"" + escaped + "\"\r\n";
        }
        storeSettings(values);
        app->setTitle("Kelvane");
        app->createForm(MainForm);
        MainForm->show();
        QApplication::setActiveWindow(MainForm);
        processEvents();
        // Drops whatever was recorded while the form came up, so that tests count just their own
        // starts.
        m_recorder->started.clear();
        boxesAtStart.clear();
    }

    QAction *item(const char *name) const { return actionOf(*MainForm, name); }

    // The starts noted instead of made.
    const QList<QStringList> &started() const { return m_recorder->started; }
    // From here on programs start for real.
    void useRealStart() { m_recorder.reset(); }

    // One entry for each recorded start, taken before the start is passed on: the number of boxes
    // up at that moment. 0 means no box came first.
    QList<qsizetype> boxesAtStart;

private:
    // Notes each start and the boxes up at that moment; nothing such is
    // installed, so each start fails.
    class Recorder final : public LaunchRecorder
    {
    public:
        explicit Recorder(LaunchersTest &test) : LaunchRecorder(false), m_test(test) {}
        IoResult<void> start(const QStringList &argv) override
        {
            m_test.boxesAtStart.append(m_test.boxes->boxes().size());
            return LaunchRecorder::start(argv);
        }

    private:
        LaunchersTest &m_test;
    };
    std::optional<Recorder> m_recorder;

protected:
    // Protected, since TEST_F bodies are subclasses of the fixture and the help tests change the
    // folder between runs.
    std::optional<ScopedDataFolder> m_dataFolder;
};

// With WNOHANG, waitpid gives 0 while a child still runs and a process id for one that has ended
// but was not collected; -1 with ECHILD means there is none. Finding an ended child also collects
// it, so asking again could give a different answer.
bool noChildLeft()
{
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(LaunchersTest, HelpStartsTheBrowserAsStoredWithThePageInTheDataFolder)
{
    const QString long200 = "/" + QString(199, 'b');
    // 79 characters in all: the browser, one blank and the page's 36.
    const QString fits79 = "/usr/local/bin/" + QString(27, 'w');
    struct Row
    {
        const char *name;
        QString browserPath;
        QString folder;
        QString commandLine;
        QStringList argv;
    };
    // In the row of blanks, the three stored ones and the joining one make four at the start of
    // the line, yet the arguments hold just the page. Quotes stay in the command line but are gone
    // from the arguments.
    const Row rows[] = {
        {"bare name", "firefox", DataFolder, "firefox " + Page, {"firefox", Page}},
        {"system launcher", "xdg-open", DataFolder, "xdg-open " + Page, {"xdg-open", Page}},
        {"full path",
         "/usr/bin/chromium",
         DataFolder,
         "/usr/bin/chromium " + Page,
         {"/usr/bin/chromium", Page}},
        {"quoted path with blanks and an option",
         R"("/opt/My Browser/browse" --new-window)",
         DataFolder,
         R"("/opt/My Browser/browse" --new-window )" + Page,
         {"/opt/My Browser/browse", "--new-window", Page}},
        {"blanks only: the line starts with them", "   ", DataFolder, "    " + Page, {Page}},
        {"exactly 79 characters, whole", fits79, DataFolder, fits79 + " " + Page, {fits79, Page}},
        {"200 characters, whole", long200, DataFolder, long200 + " " + Page, {long200, Page}},
        {"a data folder with a blank stays one argument",
         "firefox",
         "/home/a b/share/kelvane",
         R"(firefox "/home/a b/share/kelvane/kvne.html")",
         {"firefox", "/home/a b/share/kelvane/kvne.html"}},
    };
    for (const Row &row : rows) {
        m_dataFolder->folder = row.folder;
        startWithBrowser(row.browserPath);
        // The path comes from the program's own state after a start with the stored settings, so
        // the quoted row also checks that its escaping is undone on reading.
        EXPECT_EQ(Launchers::helpCommandLine(Main::BrowserPath, row.folder), row.commandLine)
            << row.name;
        ASSERT_TRUE(item("H1")->isEnabled()) << row.name;
        item("H1")->trigger();
        ASSERT_EQ(started().size(), 1) << row.name;
        EXPECT_EQ(started().first(), row.argv) << row.name;
        EXPECT_TRUE(boxes->boxes().isEmpty()) << row.name << ": a failed start shows nothing";
    }
    // Confirms the row's premise: 15 + 27 for the browser, 1 for the blank and 36 for the page.
    EXPECT_EQ((fits79 + " " + Page).size(), 79);
}

TEST_F(LaunchersTest, WithoutABrowserPathHelpIsGreyAndStartsNothing)
{
    startWithBrowser(std::nullopt);
    EXPECT_FALSE(item("H1")->isEnabled());
    // Triggering a disabled QAction emits nothing, so the item's grey state is itself what holds
    // the start back.
    item("H1")->trigger();
    EXPECT_TRUE(started().isEmpty());
}

TEST_F(LaunchersTest, HelpStartsARealBrowserWithoutAShell)
{
    ArgumentRecorder browser;
    ASSERT_TRUE(browser.isValid());
    // A shell would run the touch, split the path at the blank and end the command at the
    // semicolon. The whole string must arrive as one argument.
    m_dataFolder->folder = "/tmp/$(touch x);y";
    startWithBrowser(browser.program());
    useRealStart();
    item("H1")->trigger();
    EXPECT_EQ(browser.arguments(), QStringList{"/tmp/$(touch x);y/kvne.html"});
    EXPECT_TRUE(noChildLeft());
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(LaunchersTest, CtrlGStartsTheGameThenAsksForComments)
{
    startWithBrowser(std::nullopt);
    Input::pressKey(MainForm, Qt::Key_G, Qt::ControlModifier);

    ASSERT_EQ(started().size(), 1);
    // The name has backslashes but no slash, so to a POSIX system it is a plain file name, the
    // kind that is searched for in PATH.
    EXPECT_EQ(started().first(), QStringList{R"(d:\progra~1\games\pindle2.exe)"});
    EXPECT_EQ(boxesAtStart, QList<qsizetype>{0}) << "the game starts before the box";
    ASSERT_EQ(boxes->boxes().size(), 1) << "shown although the game did not start";
    const MessageBoxRequest &box = boxes->boxes().first();
    EXPECT_EQ(box.caption, "GOOD GAME? - COMMENTS");
    EXPECT_EQ(box.text, "If you like this game E-Mail ME!");
    EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(box.icon, MessageBoxIcon::None);
}

TEST_F(LaunchersTest, TheMissingGameFailsQuietlyWithTheRealStart)
{
    startWithBrowser(std::nullopt);
    useRealStart();
    item("N2")->trigger();
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(boxes->texts(), QStringList{"If you like this game E-Mail ME!"});
}

TEST_F(LaunchersTest, TheGameIsNeverTakenFromTheCurrentFolder)
{
    // An empty or relative PATH entry names the current folder for the
    // system's own search; a program of the game's name there must not run.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("ran"));
    {
        QFile game(folder.filePath(Launchers::GamePath));
        ASSERT_TRUE(game.open(QIODevice::WriteOnly));
        game.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
        // Closed before any start, so that the script is fully written; Linux also refuses to
        // execute a file that is open for writing.
        game.close();
        game.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString before = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Runs after a failed assertion too. Being declared after the temporary folder it is destroyed
    // first, so the process has left that folder before it is removed.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(before);
        qputenv("PATH", path);
    });
    startWithBrowser(std::nullopt);
    useRealStart();
    // The empty entry comes last, then first; then a dot names the folder outright, and finally
    // PATH is empty altogether.
    for (const char *entries : {"/usr/bin:/bin:", ":/usr/bin", "/usr/bin:.", ""}) {
        qputenv("PATH", entries);
        Input::pressKey(MainForm, Qt::Key_G, Qt::ControlModifier);
        // Checked before the marker, because a child still running could create that file after
        // the look.
        EXPECT_TRUE(noChildLeft()) << entries;
        EXPECT_FALSE(QFile::exists(marker))
            << "the game ran from the current folder, PATH " << entries;
    }
}

TEST_F(LaunchersTest, ShowMeGivesTheSameMessageEachTimeAndNothingElse)
{
    startWithBrowser(std::nullopt);
    item("ShowME1")->trigger();
    item("ShowME1")->trigger();

    // Both boxes are compared with this one text, so a second call that changed or added to it
    // would fail.
    const QString text = "To see your picture on the splash screen send me an E-mail message "
                         "'splash@kelvane.example.org'";
    ASSERT_EQ(boxes->boxes().size(), 2);
    for (const MessageBoxRequest &box : boxes->boxes()) {
        EXPECT_EQ(box.caption, "Your picture on the splash screen!");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(box.icon, MessageBoxIcon::None);
    }
    EXPECT_TRUE(started().isEmpty());
}

} // namespace
