// The reminder windows kept by a desktop session: asked to save, the program
// writes its open windows to the session's file and gives the session manager
// a restart command; started by it, the windows come back in their order,
// armed ones armed, before the rest of a normal start. A reminder whose
// second passed while the session was away fires once.

#include "app/sessiondiscard.h"
#include "app/sessionrestore.h"
#include "app/sessionstore.h"
#include "app/startup.h"
#include "appfixture.h"
#include "companions/form2.h"
#include "controls/bitbtn.h"
#include "core/ansitext.h"
#include "io/commandline.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "testfiles.h"
#include "whenshown.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSessionManager>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Shown
{
    QString caption;
    QString message;
    QString time;
    bool armed;

    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &window, std::ostream *out)
{
    *out << '{' << window.caption.toStdString() << " | " << window.message.toStdString() << " | "
         << window.time.toStdString() << " | " << (window.armed ? "armed" : "disarmed") << '}';
}

class SessionRestoreTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(stateDir.isValid());
        manager = qApp->findChild<QSessionManager *>();
        if (!manager)
            GTEST_SKIP() << "this Qt has no session manager";
    }

    void TearDown() override
    {
        session.reset();
        AppFixture::TearDown();
    }

    // A start of the program, by the restart command when a key is given.
    void startProgram(const QString &restoreKey = QString())
    {
        createLongLivedForms(*app);
        session = std::make_unique<SessionRestore>(MainForm, restoreKey, store());
    }

    static void showMainWindow()
    {
        MainForm->showNormal();
        MainForm->activateWindow();
        QApplication::setActiveWindow(MainForm);
        processEvents();
    }

    // A window as the user leaves it: New, the texts, and Ok when armed.
    static void openWindow(const QByteArray &caption, const QByteArray &message,
                           const QByteArray &time, bool armed)
    {
        MainForm->FileNewItemClick();
        processEvents();
        TMDIChild *window = MainForm->activeReminderWindow();
        window->setCaption(AnsiText::fromBytes(caption));
        window->loadReminder(AnsiText::fromBytes(message), time);
        if (armed)
            okButtonOf(*window)->click();
    }

    static QList<Shown> shownWindows()
    {
        QList<Shown> shown;
        for (TMDIChild *window : MainForm->reminderWindows()) {
            shown.append({window->caption(), window->message(),
                          timeFieldOf(*window)->reminderTimeText(), window->armed()});
        }
        return shown;
    }

    // The session manager asks the program to save its state; returns the
    // key of the restart command it was given.
    QString saveSession()
    {
        Q_EMIT qApp->saveStateRequest(*manager);
        const QStringList restart = manager->restartCommand();
        EXPECT_EQ(restart.size(), 3);
        if (restart.size() != 3)
            return QString();
        EXPECT_EQ(restart.at(0), QCoreApplication::applicationFilePath());
        EXPECT_EQ(restart.at(1), "--restore-session");
        return restart.at(2);
    }

    SessionStore store() const { return SessionStore(stateDir.path() + "/kelvane"); }

    QTemporaryDir stateDir;
    QSessionManager *manager = nullptr;
    std::unique_ptr<SessionRestore> session;
};

TEST_F(SessionRestoreTest, TheRestartBringsBackTheWindowsInOrderArmedOnesArmedBeforeTheSplash)
{
    storeSettings("\"Splash\"=\"0\"");
    startProgram();
    showMainWindow();
    openWindow("Call the bank", "Call the bank", "10:30:00PM", true);
    openWindow("ReminderSet", "Water the plants", "07:15:00AM", false);
    openWindow("caf\xe9 \xe0 midi", "D\xe9jeuner", "12:00:00PM", true);
    const QList<Shown> before = shownWindows();
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(Main::ActiveReminderCount, 2);

    const QString key = saveSession();
    ASSERT_TRUE(QFile::exists(store().filePath(key)));
    const QStringList discard = manager->discardCommand();
    // One program that needs no argument: the save's own discard script.
    const QString script = SessionDiscard::scriptPath(store().filePath(key));
    EXPECT_EQ(discard, QStringList{script});
    EXPECT_TRUE(QFileInfo(script).isExecutable());

    // The next login: the splash screen is on, and comes after the windows.
    newRun();
    session.reset();
    storeSettings("\"Splash\"=\"1\"");
    startProgram(key);
    int windowsUnderSplash = -1;
    WhenShown splash(Form2, [&] {
        windowsUnderSplash = int(MainForm->reminderWindows().size());
        Form2->closeForm();
    });
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty()) << "before the first activation";
    showMainWindow();

    EXPECT_EQ(splash.shows, 1);
    EXPECT_EQ(windowsUnderSplash, 3);
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(MainForm->activeReminderWindow(), MainForm->reminderWindows().constFirst());
    EXPECT_EQ(Main::ActiveReminderCount, 2);
    EXPECT_EQ(statusPanelTextOf(*MainForm, 1), "2");
    EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();

    // Forgetting that session removes its file.
    EXPECT_EQ(QProcess::execute(discard.constFirst(), discard.mid(1)), 0);
    EXPECT_FALSE(QFile::exists(store().filePath(key)));
}

// The workspace as the user meets it: the windows in the focus order, in the
// Window menu's (creation) order and in the workspace's own activation
// history, where each one stands, which one is active and holds the focus,
// and which one closing the active window leaves active.
struct Workspace
{
    QStringList focusOrder;
    QStringList creationOrder;
    QStringList activationHistory;
    QList<QRect> places;
    QString active;
    QString focusedIn;
    bool allEnabled = true;
    int armed = 0;
    QString activeAfterClose;

    bool operator==(const Workspace &) const = default;
};

void PrintTo(const Workspace &w, std::ostream *out)
{
    *out << "focus [" << w.focusOrder.join(", ").toStdString() << "] creation ["
         << w.creationOrder.join(", ").toStdString() << "] history ["
         << w.activationHistory.join(", ").toStdString() << "] places [";
    for (const QRect &place : w.places)
        *out << place.x() << ',' << place.y() << ' ' << place.width() << 'x' << place.height()
             << ' ';
    *out << "] active " << w.active.toStdString() << " focus in " << w.focusedIn.toStdString()
         << (w.allEnabled ? " all enabled" : " some disabled") << " armed " << w.armed
         << " after close " << w.activeAfterClose.toStdString();
}

QString captionOf(const QMdiSubWindow *frame)
{
    const auto *window = frame ? qobject_cast<const TMDIChild *>(frame->widget()) : nullptr;
    return window ? window->caption() : QStringLiteral("(none)");
}

Workspace workspaceNow()
{
    Workspace w;
    for (const TMDIChild *window : MainForm->reminderWindows())
        w.focusOrder.append(window->caption());
    const QMdiArea *area = mdiAreaOf(*MainForm);
    for (const QMdiSubWindow *frame : area->subWindowList(QMdiArea::CreationOrder)) {
        w.creationOrder.append(captionOf(frame));
        w.places.append(frame->geometry());
        w.allEnabled = w.allEnabled && frame->isEnabled() && frame->widget()->isEnabled();
    }
    for (const QMdiSubWindow *frame : area->subWindowList(QMdiArea::ActivationHistoryOrder))
        w.activationHistory.append(captionOf(frame));
    w.active = captionOf(area->activeSubWindow());
    for (const QMdiSubWindow *frame : area->subWindowList()) {
        if (frame->isAncestorOf(QApplication::focusWidget()))
            w.focusedIn = captionOf(frame);
    }
    w.armed = Main::ActiveReminderCount;
    return w;
}

// What closing the active window leaves active: the workspace's own choice.
void closeActiveWindow(Workspace &w)
{
    MainForm->FileCloseItemClick();
    AppFixture::processEvents();
    w.activeAfterClose = captionOf(mdiAreaOf(*MainForm)->activeSubWindow());
}

TEST_F(SessionRestoreTest, TheRestoredWorkspaceIsTheOneSavedInEveryOrderPlaceAndFocus)
{
    storeSettings("\"Splash\"=\"0\"");
    const auto open = [](const QStringList &captions) {
        for (const QString &caption : captions) {
            const QByteArray bytes = caption.toLatin1();
            openWindow(bytes, bytes, "10:30:00PM", caption.startsWith('F'));
        }
    };
    startProgram();
    showMainWindow();
    open({"First", "Second", "Third", "Fourth", "Fifth"});
    // A window brought to the front again moves up the focus order.
    mdiAreaOf(*MainForm)->setActiveSubWindow(
        mdiAreaOf(*MainForm)->subWindowList(QMdiArea::CreationOrder).at(1));
    processEvents();
    const QStringList focusOrder = workspaceNow().focusOrder;
    ASSERT_EQ(focusOrder, QStringList({"Second", "Fifth", "Fourth", "Third", "First"}));
    const QString key = saveSession();

    newRun();
    session.reset();
    startProgram(key);
    // Activating every window on the way made a large session slow to open.
    int activations = 0;
    QObject watch;
    QObject::connect(mdiAreaOf(*MainForm), &QMdiArea::subWindowActivated, &watch,
                     [&](const QMdiSubWindow *frame) { activations += frame ? 1 : 0; });
    showMainWindow();
    Workspace restored = workspaceNow();
    EXPECT_EQ(activations, 1) << "only the last window opened is activated";
    closeActiveWindow(restored);

    // The same windows opened one by one with File > New, the least recently
    // focused first, as a restore brings them back.
    newRun();
    session.reset();
    startProgram();
    showMainWindow();
    QStringList oldestFirst = focusOrder;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    open(oldestFirst);
    Workspace opened = workspaceNow();
    closeActiveWindow(opened);

    EXPECT_EQ(restored.focusOrder, focusOrder);
    EXPECT_EQ(restored.creationOrder, oldestFirst);
    EXPECT_EQ(restored.active, "Second");
    EXPECT_EQ(restored.focusedIn, "Second");
    EXPECT_TRUE(restored.allEnabled);
    EXPECT_EQ(restored.armed, 3);
    EXPECT_EQ(restored, opened);
}

TEST_F(SessionRestoreTest, AReminderWhoseSecondPassedWhileAwayFiresOnceAtTheRestart)
{
    storeSettings("\"Splash\"=\"0\"");
    startProgram();
    showMainWindow();
    // The clock shows 09:00:00.
    openWindow("Missed", "Missed while away", "09:00:30AM", true);
    openWindow("Later", "Still to come", "11:00:00AM", true);
    openWindow("Disarmed", "Disarmed and passed", "09:00:40AM", false);
    const QString key = saveSession();

    newRun();
    session.reset();
    clock->suspend(10 * 60 * 1000); // logged out until 09:10:00
    startProgram(key);
    showMainWindow();
    ASSERT_EQ(MainForm->reminderWindows().size(), 3);
    EXPECT_FALSE(Form1->isVisible()) << "before the first tick";

    clock->advance(1000);
    processEvents();
    ASSERT_TRUE(Form1->isVisible());
    EXPECT_EQ(memoTextOf(*Form1), "Missed while away");

    Form1->closeForm();
    clock->advance(30 * 60 * 1000);
    processEvents();
    EXPECT_FALSE(Form1->isVisible()) << "fired again";
}

TEST_F(SessionRestoreTest, AFileThatCannotBeRestoredGivesANormalStartAndOneWarning)
{
    // Many small windows, as a save writes them.
    const auto windows = [](int count) {
        SessionFile::Session many{10, {}};
        many.windows.resize(std::size_t(count), {"Tea", "Tea time", "04:00:00PM", true});
        return SessionFile::write(many);
    };
    enum class Place
    {
        Nothing,
        File,
        LinkToZero,
        Pipe
    };
    struct Case
    {
        const char *name;
        Place place;
        QByteArray file;
        const char *said;
    };
    const Case cases[] = {
        {"missing", Place::Nothing, {}, "cannot read"},
        {"damaged", Place::File, "KVSESSION 1\nsaved 10\nwindows 3\n", "damaged"},
        {"newer", Place::File, "KVSESSION 2\nsaved 10\nwindows 0\n", "newer version"},
        {"10,000 windows", Place::File, windows(10'000), "more windows than a session keeps"},
        {"100,000 windows", Place::File, windows(100'000), "more windows than a session keeps"},
        {"a link to /dev/zero", Place::LinkToZero, {}, "not a file that can be read"},
        {"a pipe", Place::Pipe, {}, "not a file that can be read"},
    };
    const QString key = QStringLiteral("10abcdef_1797000000_12");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        session.reset();
        const QByteArray path = QFile::encodeName(store().filePath(key));
        ::unlink(path.constData());
        ASSERT_TRUE(QDir().mkpath(store().folder()));
        // Braced: the assertions are if-else statements of their own.
        if (c.place == Place::File) {
            TestFiles::put(store().filePath(key), c.file);
        } else if (c.place == Place::LinkToZero) {
            ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0);
        } else if (c.place == Place::Pipe) {
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        }
        storeSettings("\"Splash\"=\"0\"");
        const QString reminder = stateDir.filePath("tea.QKR");
        TestFiles::put(reminder, "Tea\r\n04:00:00PM\r\n");
        takeArguments({reminder});

        testing::internal::CaptureStderr();
        startProgram(key);
        showMainWindow();
        const std::string said = testing::internal::GetCapturedStderr();

        // Qt's own notes about the test platform aside.
        const QList<QByteArray> lines = QByteArray::fromStdString(said).split('\n');
        const auto ours = std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) {
            return line.startsWith("kelvane: ");
        });
        EXPECT_EQ(ours, 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        ASSERT_EQ(MainForm->reminderWindows().size(), 1) << "the normal start's window only";
        EXPECT_EQ(MainForm->reminderWindows().constFirst()->caption(), "Tea");
        EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
        takeArguments({});
    }
}

TEST_F(SessionRestoreTest, AHostileSessionNameIsQuotedSafelyInItsWarning)
{
    // A restart command of someone else's making: a terminal's escape
    // sequences, a line end that would forge a line, and 10 KB of name.
    const QString key = "\x1b]0;owned\x07\x1b[2J\nkelvane: forged" + QString(10'000, 'k') + "/end";
    storeSettings("\"Splash\"=\"0\"");
    testing::internal::CaptureStderr();
    startProgram(key);
    showMainWindow();
    const QByteArray said = QByteArray::fromStdString(testing::internal::GetCapturedStderr());

    QList<QByteArray> ours;
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("kelvane: "))
            ours.append(line);
    }
    ASSERT_EQ(ours.size(), 1) << said.toStdString();
    const QByteArray &line = ours.constFirst();
    EXPECT_TRUE(line.startsWith("kelvane: the session's name \"\\x1b]0;owned\\x07\\x1b[2J\\x0a"))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith("/end\" names no file: a normal start")) << line.toStdString();
    EXPECT_LT(line.size(), 1000) << "the whole name was printed";
    EXPECT_FALSE(said.contains('\x1b')) << "an escape sequence reached the terminal";
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
}

// The end of a session whose manager lets the program ask the user nothing
// (the test platform's allows no interaction): the manager asks, has the
// state saved, then tells the program to end, which it does at once, without
// a farewell box at any step. The farewell box where interaction is allowed,
// and checkpoints, are checked with a real session manager end to end.
TEST_F(SessionRestoreTest, TheSessionsEndWithoutInteractionShowsNoBoxAndEndsTheProgram)
{
    ASSERT_FALSE(manager->allowsInteraction());
    storeSettings("\"Splash\"=\"0\"");
    startProgram();
    showMainWindow();
    openWindow("Armed", "Armed", "10:30:00PM", true);

    Q_EMIT qApp->commitDataRequest(*manager);
    saveSession();
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(" / ").toStdString();
    EXPECT_FALSE(app->terminated());
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    processEvents();
    EXPECT_TRUE(app->terminated());
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(" / ").toStdString();
}

TEST_F(SessionRestoreTest, WithoutASessionManagerNothingIsSaved)
{
    storeSettings("\"Splash\"=\"0\"");
    startProgram();
    showMainWindow();
    openWindow("Armed", "Armed", "10:30:00PM", true);
    MainForm->FileExitItemClick();
    processEvents();
    EXPECT_TRUE(app->terminated());
    EXPECT_FALSE(QDir(store().folder()).exists()) << "something was saved";
}

} // namespace
