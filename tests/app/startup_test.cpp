// The program's start and end: the settings read into the shared state, the
// five long-lived windows, the first activation (splash screen, then the
// reminder named on the command line), and the farewell on every way out.

#include "appfixture.h"
#include "classic/dialog.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "controls/bitbtn.h"
#include "core/localetimesettings.h"
#include "datafolder.h"
#include "input.h"
#include "io/commandline.h"
#include "launchrecorder.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "settings/form3.h"
#include "state/mainstate.h"

#include "app/startup.h"
#include "classic/menuitem.h"
#include "classic/screen.h"
#include "io/process.h"
#include "io/registrystore.h"
#include "io/systemdirs.h"
#include "registryaccess.h"
#include "settings/settingsstore.h"
#include "time/timer.h"
#include "whenshown.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The expected texts of the box that expectFarewellOnly looks for, compared character by
// character.
const QString Farewell = QStringLiteral("VERSION 5.5 - 2 YEARS IN THE MAKING! THANK YOU!");
const QString FarewellCaption = QStringLiteral("VERSION 5.5 FINAL VERSION!");

// Notes the order in which the program's windows first receive an event,
// which is the order of their creation.
class CreationOrder : public QObject
{
public:
    // A filter on the application object sees the events of every object in its thread, so the
    // windows need not be known beforehand.
    CreationOrder() { qApp->installEventFilter(this); }
    ~CreationOrder() override { qApp->removeEventFilter(this); }

    // In the order of the first event seen, with one entry per window however many events follow.
    QList<QObject *> forms;

protected:
    // The kind of event does not matter. The casts pick out the program's own forms and dialogs,
    // and the contains check drops repeats.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(event)
        if ((qobject_cast<Form *>(watched) || qobject_cast<Dialog *>(watched)) &&
            !forms.contains(watched))
            forms.append(watched);
        // Lets the event go on to its receiver, so recording does not change the run.
        return false;
    }
};

// Runs the program's start in two steps that a test can act between: start() creates the windows
// hidden, showMainWindow() causes the first activation. Settings have to be stored before start(),
// since creating the windows reads them.
class StartupTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running without a folder for its
        // files.
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override { AppFixture::TearDown(); }

    // Returns the full path, ready for takeArguments(). The file is flushed and closed when the
    // local QFile goes out of scope, so its content is complete before the program opens it.
    QString reminderFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void start() { createLongLivedForms(*app); }

    // The message loop shows the main window and it takes the focus: its
    // first activation runs now.
    static void showMainWindow()
    {
        // When a splash screen is due, it runs modally inside this function, which returns after
        // it has closed. A WhenShown that advances the clock must therefore be set up before the
        // call.
        MainForm->showNormal();
        MainForm->activateWindow();
        QApplication::setActiveWindow(MainForm);
        processEvents();
    }

    bool helpItemEnabled() const { return MenuItem::enabled(actionOf(*MainForm, "H1")); }

    QTemporaryDir files;
};

void expectFarewellOnly(const MessageBoxRecorder &boxes)
{
    // Ends this helper when the count is wrong, so constFirst() is not called on an empty list.
    // The count of one also rules out a question asked before the farewell.
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(" / ").toStdString();
    const MessageBoxRequest &box = boxes.boxes().constFirst();
    EXPECT_EQ(box.text, Farewell);
    EXPECT_EQ(box.caption, FarewellCaption);
    EXPECT_EQ(box.icon, MessageBoxIcon::None);
    EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
}

} // namespace

TEST_F(StartupTest, FirstStartWithoutSettingsUsesTheDefaultsAndCreatesTheStoreKey)
{
    start();
    EXPECT_EQ(app->title(), "Kelvane");
    EXPECT_EQ(Main::SplashSetting, 1);
    EXPECT_EQ(Main::SecondsSetting, 1);
    // Still pending, because start() activates nothing; the first activation uses it up.
    EXPECT_EQ(Main::SplashPending, 1);
    EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN:SS");
    EXPECT_EQ(Main::BrowserName, "");
    EXPECT_EQ(Main::BrowserPath, "");
    EXPECT_EQ(Main::ActiveReminderCount, 0);
    EXPECT_FALSE(helpItemEnabled());
    EXPECT_EQ(statusPanelTextOf(*MainForm, 1), "0");
    EXPECT_TRUE(boxes->boxes().isEmpty());

    // A second store on the same folder, so the check sees what the start left there and not the
    // program's own state.
    RegistryStore registry(settingsDir());
    EXPECT_TRUE(RegistryAccess::keyExists(registry, "KVNE")) << "opening the store creates its key";
    EXPECT_FALSE(RegistryAccess::keyExists(registry, "KVNE\\KVNE"))
        << "reading never creates the section";
}

TEST_F(StartupTest, StoredSettingsShapeTheRun)
{
    struct Case
    {
        const char *name;
        // Value lines as they stand in the settings file, strings in quotes and lines parted by CR
        // LF.
        QByteArray stored;
        int splashPending;
        QString format;
        bool help;
        QString browserName, browserPath;
    };
    // Help depends on the path and not on the name: "Fox" with an empty path leaves it off, while
    // the path "b" turns it on.
    const Case cases[] = {
        {"splash off", "\"Splash\"=\"0\"", 0, "HH:NN:SS", false, "", ""},
        {"seconds off", "\"TmeFmt\"=\"0\"", 1, "HH:NN", false, "", ""},
        {"browser set", "\"Browser\"=\"/usr/bin/fox\"\r\n\"BName\"=\"Fox\"", 1, "HH:NN:SS", true,
         "Fox", "/usr/bin/fox"},
        {"browser stored empty", "\"Browser\"=\"\"\r\n\"BName\"=\"Fox\"", 1, "HH:NN:SS", false,
         "Fox", ""},
        {"all four", "\"Splash\"=\"0\"\r\n\"TmeFmt\"=\"0\"\r\n\"Browser\"=\"b\"\r\n\"BName\"=\"n\"",
         0, "HH:NN", true, "n", "b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: a new run first, then its settings, then the start that reads them.
        newRun();
        storeSettings(c.stored);
        start();
        EXPECT_EQ(Main::SplashPending, c.splashPending);
        EXPECT_EQ(Main::TimeDisplayFormat, c.format);
        EXPECT_EQ(helpItemEnabled(), c.help);
        EXPECT_EQ(Main::BrowserName, c.browserName);
        EXPECT_EQ(Main::BrowserPath, c.browserPath);
        EXPECT_TRUE(boxes->boxes().isEmpty());
    }
}

TEST_F(StartupTest, HelpItemFollowsTheBrowserAsTheRunStarted)
{
    // What the Help item starts, instead of a real browser.
    LaunchRecorder launches;
    // A reference to the recorder's list, so launches made later in the test show up in it.
    const QList<QStringList> &started = launches.started;
    // Makes the test's folder the data folder; the path of kvne.html expected at the end is built
    // from it.
    const ScopedDataFolder dataFolder(files.path());
    // Without a splash screen, showMainWindow() has no modal window to wait for.
    storeSettings("\"Splash\"=\"0\"");
    start();
    showMainWindow();
    ASSERT_FALSE(helpItemEnabled());

    // The user saves a browser path in the Options dialog during the run.
    WhenShown options(Form3, [] {
        // Runs once the dialog is shown. The path is typed and the button clicked as a user would,
        // so the value reaches the settings through the dialog's own save.
        auto *path = Form3->findChild<QLineEdit *>("Edit2");
        path->setFocus();
        Input::type(path, QStringLiteral("/usr/bin/fox"));
        Input::click(Form3->findChild<QPushButton *>("BitBtn1"));
    });
    actionOf(*MainForm, "MainOptions1")->trigger();
    processEvents();
    ASSERT_EQ(options.shows, 1);
    ASSERT_FALSE(Form3->isVisible()) << "the save closed the dialog";
    // The item keeps the state it got at the start; saving changes the stored settings but neither
    // the menu nor Main::BrowserPath.
    EXPECT_FALSE(helpItemEnabled()) << "until the next start";
    EXPECT_EQ(Main::BrowserPath, "");
    actionOf(*MainForm, "H1")->trigger();
    EXPECT_TRUE(started.isEmpty()) << "the greyed item starts nothing";

    // No settings are stored here: the new run has to find the path that the dialog saved, and the
    // splash setting from before.
    newRun();
    start();
    showMainWindow();
    ASSERT_TRUE(helpItemEnabled());
    actionOf(*MainForm, "H1")->trigger();
    ASSERT_EQ(started.size(), 1);
    // The program to start comes first, then the help page as its one argument.
    EXPECT_EQ(started.constFirst(),
              QStringList({"/usr/bin/fox", files.path() + QStringLiteral("/kvne.html")}));
}

TEST_F(StartupTest, SettingsReadFailureEndsTheCreationHandlerAndTheProgramGoesOn)
{
    // TmeFmt is stored as a number where a string is expected. The two browser values are well
    // formed, so finding them empty later shows that reading stopped at TmeFmt.
    storeSettings("\"Splash\"=\"1\"\r\n\"TmeFmt\"=dword:00000001\r\n"
                  "\"BName\"=\"Fox\"\r\n\"Browser\"=\"/usr/bin/fox\"");
    takeArguments(QStringList{reminderFile("a.QKR", "After the report\r\n")});
    start();

    ASSERT_EQ(boxes->boxes().size(), 1);
    const MessageBoxRequest &report = boxes->boxes().constFirst();
    EXPECT_EQ(report.text, "Invalid data type for 'TmeFmt'.");
    EXPECT_EQ(report.caption, "Kelvane");
    EXPECT_EQ(report.icon, MessageBoxIcon::Stop);
    EXPECT_EQ(report.buttons, MessageBoxButtons::Ok);

    EXPECT_EQ(Main::SplashSetting, 1) << "read before the failure";
    // Zero and not the default of one: a value of the wrong type raises the error instead of
    // falling back as an absent one does.
    EXPECT_EQ(Main::SecondsSetting, 0);
    EXPECT_EQ(Main::BrowserName, "");
    EXPECT_EQ(Main::BrowserPath, "");
    // The flag would be set after the settings are read, so a failure on the way leaves it at zero
    // whatever Splash says.
    EXPECT_EQ(Main::SplashPending, 0) << "no splash screen although Splash is on";
    EXPECT_EQ(Main::TimeDisplayFormat, "");
    EXPECT_FALSE(helpItemEnabled());
    EXPECT_EQ(statusPanelTextOf(*MainForm, 1), "0") << "set before the settings were read";
    for (QWidget *form : std::initializer_list<QWidget *>{MainForm, AboutBox, Form1, Form2, Form3})
        EXPECT_NE(form, nullptr) << "every window is still created";

    // With an empty callback, the object just counts how often the window is shown.
    WhenShown splash(Form2, {});
    showMainWindow();
    EXPECT_EQ(splash.shows, 0);
    EXPECT_TRUE(MainForm->isVisible());
    ASSERT_EQ(MainForm->reminderWindows().size(), 1) << "the activation goes on as usual";
    EXPECT_EQ(MainForm->reminderWindows().constFirst()->windowTitle(), "After the report");
    // One second lets the clock tick, so the panel has a text even though the time format is
    // empty.
    clock->advance(1000);
    EXPECT_NE(statusPanelTextOf(*MainForm, 0), "") << "the clock shows the general rendering";
}

TEST_F(StartupTest, FiveWindowsAreCreatedInOrderAndStayHidden)
{
    // Held in an optional so that the filter can be removed before the windows are examined; the
    // list is copied out first because reset() destroys it.
    std::optional<CreationOrder> order;
    order.emplace();
    start();
    const QList<QObject *> created = order->forms;
    order.reset();

    QStringList classes;
    for (QObject *form : created)
        classes << form->metaObject()->className();
    EXPECT_EQ(classes, QStringList({"TMainForm", "TAboutBox", "TForm1", "TForm2", "TForm3"}));
    const QList<QObject *> references = {MainForm, AboutBox, Form1, Form2, Form3};
    // Compares the objects themselves, which ties each global pointer to the window created at
    // that place.
    EXPECT_EQ(created, references) << "each reference names its window";
    EXPECT_EQ(app->mainForm(), MainForm);

    struct Window
    {
        QWidget *form;
        const char *caption;
        QSize size; // empty: the system chooses
    };
    // The main window has no size here, so the size check below is skipped for it.
    const Window windows[] = {
        {MainForm, "Kelvane", {}},
        {AboutBox, "About", {298, 213}},
        {Form1, "Reminder From Kelvane", {427, 175}},
        {Form2, "Kelvane", {427, 273}},
        {Form3, "Kelvane Options!", {427, 100}},
    };
    for (const Window &w : windows) {
        ASSERT_NE(w.form, nullptr) << w.caption;
        SCOPED_TRACE(w.form->metaObject()->className());
        EXPECT_EQ(w.form->windowTitle(), w.caption);
        if (!w.size.isEmpty()) {
            EXPECT_EQ(w.form->size(), w.size);
        }
        EXPECT_FALSE(w.form->isVisible()) << "nothing shows before the message loop";
    }
}

TEST_F(StartupTest, SplashShowsOnceModallyUntilItsTimerThenTheCommandLineReminderOpens)
{
    // The splash timer counts from the splash screen's creation, so a late
    // first activation leaves it up for the rest of the 5000 ms cadence.
    struct Case
    {
        // Both in milliseconds of the test clock: how long after creation the main window is
        // activated, and how long the splash screen then stays.
        qint64 delayBeforeActivation, shownFor;
    };
    // Ticks fall at 5000, 10000 and so on after creation. An activation at 3000 leaves 2000 to the
    // first tick; one at 7000 has passed that tick and waits 3000 for the second; one at exactly
    // 10000 waits a full 5000.
    const Case cases[] = {{0, 5000}, {3000, 2000}, {7000, 3000}, {10000, 5000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delayBeforeActivation);
        newRun();
        takeArguments(QStringList{reminderFile("lunch.QKR", "Lunch\r\n12:30:00PM\r\n"), "ignored"});
        start();
        clock->advance(c.delayBeforeActivation);

        // The starting values are the opposite of what is expected, or empty, so the checks fail
        // if the callback does not run.
        std::optional<int> windowsWhileShown;
        bool mainEnabledWhileShown = true;
        bool upUntilTheLastMoment = false;
        int resultAtTheTick = ModalResult::None;
        bool stillUpAfterSecondActivation = false;
        std::optional<int> windowsAfterSecondActivation;
        // Called while the splash screen is up. Failing checks are put off: the callback notes
        // what it sees, and the expectations follow once showMainWindow() has returned.
        WhenShown splash(Form2, [&] {
            windowsWhileShown = int(MainForm->reminderWindows().size());
            mainEnabledWhileShown = MainForm->isEnabled();
            // A window manager hands the disabled main window the focus (a
            // click on its title bar): a second activation under the splash.
            MainForm->windowHandle()->requestActivate();
            processEvents();
            stillUpAfterSecondActivation = Form2->isShownModal() && Form2->isVisible();
            windowsAfterSecondActivation = int(MainForm->reminderWindows().size());
            // Stops one millisecond before the tick, for example at 1999 of 2000, where the window
            // must still be open; the last millisecond then has to close it.
            clock->advance(c.shownFor - 1);
            upUntilTheLastMoment = Form2->isShownModal() && Form2->modalResult() == 0;
            clock->advance(1);
            // Read right after the tick, while the modal call has not yet returned and the result
            // is the one the timer set.
            resultAtTheTick = Form2->modalResult();
        });
        showMainWindow();

        EXPECT_EQ(splash.shows, 1);
        EXPECT_EQ(windowsWhileShown, 0) << "the reminder opens only after the splash screen";
        EXPECT_FALSE(mainEnabledWhileShown);
        EXPECT_TRUE(stillUpAfterSecondActivation);
        EXPECT_EQ(windowsAfterSecondActivation, 0)
            << "a second activation opened the reminder under the splash screen";
        EXPECT_TRUE(upUntilTheLastMoment);
        // Cancel is the result the timer leaves, as no button was pressed.
        EXPECT_EQ(resultAtTheTick, ModalResult::Cancel) << "its timer closed it";
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_TRUE(MainForm->isEnabled());
        EXPECT_EQ(Main::SplashPending, 0);

        ASSERT_EQ(MainForm->reminderWindows().size(), 1) << "only the first argument is used";
        // The list was just checked to hold one window. The file's first line became its title and
        // the second its time, and opening it did not arm it.
        TMDIChild *reminder = MainForm->reminderWindows().constFirst();
        EXPECT_EQ(reminder->windowTitle(), "Lunch");
        EXPECT_EQ(timeFieldOf(*reminder)->reminderTimeText(), "12:30:00PM");
        EXPECT_FALSE(reminder->armed());
        EXPECT_TRUE(boxes->boxes().isEmpty());

        // Later ticks find the splash screen hidden and change nothing.
        clock->advance(20000);
        // 20000 ms are four more ticks of the same timer.
        EXPECT_EQ(splash.shows, 1);
        EXPECT_EQ(MainForm->reminderWindows().size(), 1);
    }
}

TEST_F(StartupTest, WithoutSplashTheCommandLineReminderOpensAtOnce)
{
    storeSettings("\"Splash\"=\"0\"");
    takeArguments(QStringList{reminderFile("tea.QKR", "Tea\r\n04:00:00PM\r\n")});
    start();
    WhenShown splash(Form2, {});
    showMainWindow();
    EXPECT_EQ(splash.shows, 0);
    ASSERT_EQ(MainForm->reminderWindows().size(), 1);
    EXPECT_EQ(MainForm->reminderWindows().constFirst()->windowTitle(), "Tea");

    // A minute is twelve ticks of 5000 ms; the timer runs although the splash screen is turned
    // off.
    clock->advance(60000);
    EXPECT_EQ(splash.shows, 0) << "its timer ticks without effect";
}

// The reminder window opened by the first activation is a change of the
// active window like any other: the record names it and the commands that
// need a reminder window are enabled at once, not at some later focus change.
TEST_F(StartupTest, TheCommandLineReminderEnablesTheReminderCommandsAtOnce)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
    };
    // Three ways to the same point: no splash wanted, splash skipped after an error, and splash
    // shown and closed. The commands must be enabled after each of them.
    const Case cases[] = {
        {"splash off", "\"Splash\"=\"0\""},
        {"settings read failure skips the splash", "\"TmeFmt\"=dword:00000001"},
        {"after the splash", "\"Splash\"=\"1\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        storeSettings(c.stored);
        takeArguments(QStringList{reminderFile("lunch.QKR", "Lunch\r\n12:30:00PM\r\n")});
        start();
        // The callback runs in the last case alone; in the other two the splash screen does not
        // appear.
        WhenShown splash(Form2, [this] { clock->advance(5000); });
        showMainWindow();

        ASSERT_EQ(MainForm->reminderWindows().size(), 1);
        // The record must name the reminder window itself and not the main window that holds it.
        EXPECT_EQ(Screen::instance()->activeForm(), MainForm->reminderWindows().constFirst());
        for (const char *item : {"FileCloseItem", "SaveAs1", "FileSaveItem", "WindowCascadeItem",
                                 "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem"})
            EXPECT_TRUE(MenuItem::enabled(actionOf(*MainForm, item))) << item;
        EXPECT_TRUE(namedControlOf(*MainForm, "SaveBtn")->isEnabled());
    }
}

TEST_F(StartupTest, CommandLineFileThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    storeSettings("\"Splash\"=\"0\"");
    // The path lies in the test's folder, but no such file is created.
    takeArguments(QStringList{files.filePath("missing.QKR")});
    start();
    showMainWindow();

    ASSERT_EQ(boxes->boxes().size(), 1);
    EXPECT_EQ(boxes->boxes().constFirst().text, "File not found.");
    EXPECT_EQ(boxes->boxes().constFirst().caption, "Kelvane");
    EXPECT_EQ(boxes->boxes().constFirst().icon, MessageBoxIcon::Stop);
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    EXPECT_FALSE(app->terminated());

    // Opens a new reminder to show that the program still works after the error, and that doing so
    // does not repeat the report.
    actionOf(*MainForm, "FileNewItem")->trigger();
    processEvents();
    EXPECT_EQ(MainForm->reminderWindows().size(), 1) << "the program goes on";
    EXPECT_EQ(boxes->boxes().size(), 1) << "reported once, at the first activation";
}

TEST_F(StartupTest, ModalWindowsAndLaterActivationsShowNoSecondSplashOrReminder)
{
    takeArguments(QStringList{reminderFile("walk.QKR", "Walk\r\n")});
    start();
    WhenShown splash(Form2, [this] { clock->advance(5000); });
    showMainWindow();
    ASSERT_EQ(splash.shows, 1);
    ASSERT_EQ(MainForm->reminderWindows().size(), 1);
    // Kept before the modal windows are opened, as the value each of them has to restore.
    QWidget *const record = Screen::instance()->activeForm();
    ASSERT_EQ(record, MainForm->reminderWindows().constFirst());

    // About box closed by its OK button, the Options dialog by its close
    // operation, a real message box by its OK button.
    WhenShown about(AboutBox, [] { AboutBox->findChild<QPushButton *>("OKButton")->click(); });
    // The modal window runs inside trigger(), so the WhenShown that closes it has to exist
    // beforehand.
    actionOf(*MainForm, "HelpAboutItem")->trigger();
    processEvents();
    WhenShown options(Form3, [] { Form3->closeForm(); });
    actionOf(*MainForm, "MainOptions1")->trigger();
    processEvents();
    // Without the recorder, the message box below is a real one, which takes the focus and gives
    // it back.
    boxes.reset();
    // Queued before messageBox(), which does not return until the box is closed; the timer fires
    // in the box's own event loop and clicks its OK button.
    QTimer::singleShot(0, app.get(), [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                box->button(QMessageBox::Ok)->click();
        }
    });
    app->messageBox("A message", "A caption");
    // A new recorder, so the last check of the test counts boxes from here on.
    boxes = std::make_unique<MessageBoxRecorder>(*app);
    processEvents();

    EXPECT_EQ(about.shows, 1);
    EXPECT_EQ(options.shows, 1);
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(splash.shows, 1);
    EXPECT_EQ(MainForm->reminderWindows().size(), 1);
    EXPECT_EQ(Screen::instance()->activeForm(), record)
        << "each modal window hands the record back";

    // With the last reminder window gone, the focus coming back activates
    // the main window again: the command-line reminder is not reopened.
    actionOf(*MainForm, "FileCloseItem")->trigger();
    processEvents();
    // Showing and activating again repeats the conditions of the first activation, with the
    // reminder argument still given.
    showMainWindow();
    EXPECT_EQ(Screen::instance()->activeForm(), MainForm) << "a later activation happened";
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    EXPECT_EQ(splash.shows, 1);
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(StartupTest, EveryWayOfClosingShowsTheFarewellAndEndsTheProgram)
{
    struct Case
    {
        const char *name;
        // Looks up the main window when called, not when the table is built, since each case
        // creates a new one.
        std::function<void()> close;
    };
    const Case cases[] = {
        {"File > Exit", [] { actionOf(*MainForm, "FileExitItem")->trigger(); }},
        {"tool bar exit button",
         [] { qobject_cast<QAbstractButton *>(namedControlOf(*MainForm, "ExitBtn"))->click(); }},
        {"close box", [] { MainForm->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        storeSettings("\"Splash\"=\"0\"");
        start();
        showMainWindow();
        // An armed reminder and an unsaved one are discarded without a question.
        MainForm->FileNewItemClick();
        MainForm->FileNewItemClick();
        processEvents();
        // OK arms the first of the two reminders; the other stays as created, so the program
        // closes with one of each kind.
        okButtonOf(*MainForm->reminderWindows().constFirst())->click();
        ASSERT_EQ(Main::ActiveReminderCount, 1);

        c.close();
        processEvents();
        // Exactly one box, so neither the armed nor the unsaved reminder led to a question.
        expectFarewellOnly(*boxes);
        EXPECT_TRUE(app->terminated());
    }
}

// A session manager's save where it lets the program ask nothing (the test
// platform's allows no interaction) is no end of the run: no farewell box,
// the reminders stay armed and the program goes on.
TEST_F(StartupTest, ASessionSaveWithoutInteractionShowsNothingAndTheRunGoesOn)
{
    // Looked up among the application's children, because Qt offers no public way to create one.
    auto *session = qApp->findChild<QSessionManager *>();
    if (!session)
        GTEST_SKIP() << "this Qt has no session manager";
    // The test rests on this: with interaction allowed, the program could show a box.
    ASSERT_FALSE(session->allowsInteraction());
    storeSettings("\"Splash\"=\"0\"");
    start();
    showMainWindow();
    MainForm->FileNewItemClick();
    processEvents();
    okButtonOf(*MainForm->reminderWindows().constFirst())->click();

    // Sent by hand in place of the desktop's request, to reach whatever the program has connected
    // to the signal.
    Q_EMIT qApp->commitDataRequest(*session);
    processEvents();
    EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
    EXPECT_FALSE(app->terminated());
    EXPECT_TRUE(MainForm->reminderWindows().constFirst()->armed());
    EXPECT_EQ(Main::ActiveReminderCount, 1);
}

// The whole run through the real message loop: it shows and activates the
// main window, the splash screen comes and goes, the command-line reminder
// opens, and closing the main window ends the loop.
TEST_F(StartupTest, RunEndsWhenTheMainWindowIsClosed)
{
    takeArguments(QStringList{reminderFile("run.QKR", "Run\r\n06:00:00AM\r\n")});
    start();
    // Advancing the test clock inside the real message loop closes the splash screen without five
    // seconds of waiting.
    WhenShown splash(Form2, [this] { clock->advance(5000); });
    bool closeAsked = false;
    QObject script; // ends the connection with the test
    // The reminder window opened from the command line sets off this signal, which serves as the
    // sign that the start is complete.
    QObject::connect(mdiAreaOf(*MainForm), &QMdiArea::subWindowActivated, &script, [&] {
        // The signal can come again, for instance while windows close; the flag lets the exit be
        // asked for once.
        if (closeAsked)
            return;
        closeAsked = true;
        // Put off to the next turn of the loop, so the activation that sent the signal is finished
        // before the program starts to close.
        QTimer::singleShot(0, MainForm, [] { actionOf(*MainForm, "FileExitItem")->trigger(); });
    });
    // Only a broken run gets here: the loop would otherwise never end.
    QObject guard;
    // Tied to guard, so the timer is dropped when the test ends earlier. The exit code of 1 also
    // fails the check of run() below.
    QTimer::singleShot(30000, &guard, [] {
        ADD_FAILURE() << "the message loop did not end";
        QCoreApplication::exit(1);
    });

    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(splash.shows, 1);
    // The windows still exist after the loop has ended, so what the run opened can be examined
    // here.
    ASSERT_EQ(MainForm->reminderWindows().size(), 1);
    EXPECT_EQ(MainForm->reminderWindows().constFirst()->windowTitle(), "Run");
    expectFarewellOnly(*boxes);
    EXPECT_TRUE(app->terminated());
}

TEST_F(StartupTest, EveryArgumentTheUserGivesIsAReminderFileNoneGoesToQt)
{
    // Names typed in the reminders' folder, as a user starts the program.
    const QString previousFolder = QDir::currentPath();
    // Relative names in the arguments are resolved against this folder; the previous one is put
    // back at the end.
    ASSERT_TRUE(QDir::setCurrent(files.path()));
    const struct
    {
        const char *name;
        // Bytes and not QString, because two of the names are not valid UTF-8 and would not
        // survive the conversion.
        QList<QByteArray> arguments;
        QByteArray file; // the name opened
    } rows[] = {
        {"Qt's option to mirror the interface", {"-reverse"}, "-reverse"},
        {"Qt's style option", {"-style=windows"}, "-style=windows"},
        {"'--' ends the options", {"--", "lunch.QKR"}, "lunch.QKR"},
        {"a file named '--' after the end of options", {"--", "--"}, "--"},
        {"a name that is not UTF-8", {"caf\xE9 \xFF.QKR"}, "caf\xE9 \xFF.QKR"},
        {"a UTF-8 name", {"caf\xC3\xA9.QKR"}, "caf\xC3\xA9.QKR"},
    };
    for (const auto &row : rows) {
        newRun();
        storeSettings("\"Splash\"=\"0\"");
        // Carries the row's name into the reminder's first line, so the window title proves which
        // file was opened.
        const QByteArray message = QByteArray("Opened: ") + row.name;
        // Joined as bytes, and the file is opened through the system call, so that its name on
        // disk is exactly that of the row.
        const QByteArray path = QFile::encodeName(files.path()) + '/' + row.file;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << row.name;
        const QByteArray bytes = message + "\r\n10:30:00PM\r\n";
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);

        QList<QByteArray> argvBytes{"kelvane"};
        argvBytes.append(row.arguments);
        std::vector<char *> argv;
        // By reference, and after the list is complete: argv holds pointers into these arrays, so
        // a copy or a later append could leave them dangling.
        for (QByteArray &argument : argvBytes)
            argv.push_back(argument.data());
        // argv ends with a null pointer by convention, which the count passed to take() leaves
        // out.
        argv.push_back(nullptr);
        // The result is the number of arguments left for Qt, so one means just the program's name.
        EXPECT_EQ(CommandLine::take(int(argvBytes.size()), argv.data()), 1)
            << row.name << ": Qt may see only the program's name";

        start();
        showMainWindow();
        EXPECT_TRUE(boxes->boxes().isEmpty())
            << row.name << ": " << boxes->texts().join(" / ").toStdString();
        ASSERT_EQ(MainForm->reminderWindows().size(), 1) << row.name;
        EXPECT_EQ(MainForm->reminderWindows().constFirst()->windowTitle(),
                  QString::fromLatin1(message))
            << row.name;
        // Had Qt received "-reverse", the layout would now run from right to left.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << row.name;
        ::unlink(path.constData());
    }
    // Takes an empty command line, so that the last row's arguments do not reach later tests. The
    // name is an array because argv needs characters that can be written to.
    char program[] = "kelvane";
    char *noArguments[] = {program, nullptr};
    CommandLine::take(1, noArguments);
    QDir::setCurrent(previousFolder);
}

TEST_F(StartupTest, BadFilesAtStartGiveTheirReportOrTheDefaultsAndTheProgramRunsOn)
{
    const QString folder = files.path();
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QByteArray garbage(64 * 1024, '\0');
    // Gives the same bytes on every run: 13 for index 0, then 7932 % 256 = 252 for index 1. As
    // 7919 is odd, each stretch of 256 bytes holds every value once, zeros and line ends among
    // them.
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 256);
    const bool privileged = ::geteuid() == 0; // file permissions do not stop root
    // A settings file with a value of 100 MB that the start does not read and,
    // after it, one that it does; a reminder file whose first line is 100 MB.
    constexpr qsizetype HugeSize = 100 * 1000 * 1000;
    // The settings file just under the size a settings file may have.
    const QByteArray hugeSettings =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n\"Notes\"=\"" +
        QByteArray(RegistryFile::MaxFileBytes - 100, 'n') +
        "\"\r\n\"BName\"=\"Read past the notes\"\r\n";
    // The title is followed by a valid time line, so the length of the first line is the one
    // unusual thing about this file.
    const QByteArray hugeReminder = QByteArray(HugeSize, 'm') + "\r\n10:30:00PM\r\n";

    enum class Kind
    {
        Garbage,
        Huge,
        Folder,
        Pipe,
        DanglingLink,
        Unreadable
    };
    const struct
    {
        const char *name;
        Kind kind;
        // Empty when the file can be opened despite its content; the reminder window is then
        // expected instead of a box.
        QString report; // of the command-line reminder file of that kind
    } rows[] = {
        {"binary garbage", Kind::Garbage, {}},
        {"a huge file", Kind::Huge, {}},
        {"a folder", Kind::Folder, QStringLiteral("File access denied.")},
        {"a pipe", Kind::Pipe, QStringLiteral("File access denied.")},
        {"a dangling symbolic link", Kind::DanglingLink, QStringLiteral("File not found.")},
        {"an unreadable file", Kind::Unreadable, QStringLiteral("File access denied.")},
    };
    // Puts the wanted kind of object at the path, which must be free: mkfifo and symlink fail
    // where something already stands.
    const auto make = [&](Kind kind, const QString &path) {
        const QByteArray bytes = QFile::encodeName(path);
        switch (kind) {
        case Kind::Garbage:
            put(path, garbage);
            break;
        case Kind::Huge:
            // The ending tells which of the two texts is needed. Around the filler of MaxFileBytes
            // - 100, the settings text has 86 more bytes, so it stays 14 below the limit.
            put(path, path.endsWith(QStringLiteral(".reg")) ? hugeSettings : hugeReminder);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Kind::Pipe:
            // Nothing opens the other end, so a plain blocking open for reading would stop the
            // start here.
            ASSERT_EQ(::mkfifo(bytes.constData(), 0600), 0);
            break;
        case Kind::DanglingLink:
            // The target is relative to the link's own folder, where nothing of that name is
            // created.
            ASSERT_EQ(::symlink("nowhere", bytes.constData()), 0);
            break;
        case Kind::Unreadable:
            put(path, "REGEDIT4\n");
            // Taken away after the content is written, since the file could not be opened for
            // writing afterwards.
            ASSERT_EQ(::chmod(bytes.constData(), 0), 0);
            break;
        }
    };
    // Counts the rows that run and numbers the reminder files, so that one row's file is not in
    // the way of the next.
    int row = 0;
    for (const auto &r : rows) {
        if (r.kind == Kind::Unreadable && privileged)
            continue;
        ++row;
        // The settings file of that kind, and the command-line reminder file.
        newRun();
        const QString settings = settingsDir() + QStringLiteral("/registry.reg");
        // Removes a file, a link or a pipe left by the previous row; a folder needs the recursive
        // call after it.
        QFile::remove(settings);
        QDir(settings).removeRecursively();
        make(r.kind, settings);
        const QString reminder = folder + QStringLiteral("/bad%1.QKR").arg(row);
        make(r.kind, reminder);
        takeArguments(QStringList{reminder});

        QElapsedTimer elapsed;
        // Covers the creation of the windows and the first activation, but not the making of the
        // files.
        elapsed.start();
        start();
        // The defaults show the splash screen; its timer closes it.
        WhenShown splash(Form2, [&] { clock->advance(5000); });
        showMainWindow();
        const qint64 ms = elapsed.elapsed();

        // The settings give the defaults, and what the huge file holds.
        EXPECT_EQ(Main::SplashSetting, 1) << r.name;
        EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN:SS") << r.name;
        EXPECT_EQ(Main::BrowserName,
                  r.kind == Kind::Huge ? QStringLiteral("Read past the notes") : QString())
            << r.name;
        // The settings file is bad in the same way as the reminder file, yet at most one report is
        // expected: the reminder's.
        QStringList reports = boxes->texts();
        if (r.report.isEmpty()) {
            EXPECT_TRUE(reports.isEmpty()) << r.name << ": " << reports.join(" / ").toStdString();
            ASSERT_EQ(MainForm->reminderWindows().size(), 1) << r.name;
            if (r.kind == Kind::Huge) { // the whole line, kept whole
                // The caption holds the line without its CR LF, so its length is HugeSize exactly.
                EXPECT_EQ(MainForm->reminderWindows().constFirst()->caption().size(), HugeSize);
            }
        } else {
            EXPECT_EQ(reports, QStringList{r.report}) << r.name;
            EXPECT_TRUE(MainForm->reminderWindows().isEmpty()) << r.name;
        }
        EXPECT_TRUE(MainForm->isVisible()) << r.name;
        // The time is printed for the reader and not checked, as it depends on the machine.
        std::printf("bad files at start, %s: %lld ms\n", r.name, static_cast<long long>(ms));
        ::chmod(QFile::encodeName(settings).constData(), 0600);
        ::chmod(QFile::encodeName(reminder).constData(), 0600);
    }
}
