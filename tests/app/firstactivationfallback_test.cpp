// The start sequence (splash screen, then the command-line reminder) when the
// window system never gives the shown main window the focus, as a Wayland
// compositor may: it runs a moment after the showing, once.

#include "app/firstactivationfallback.h"
#include "app/startup.h"
#include "appfixture.h"
#include "classic/screen.h"
#include "companions/form2.h"
#include "io/commandline.h"
#include "mainwin/mainform.h"
#include "reminders/mdichild.h"
#include "testfiles.h"
#include "whenshown.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTemporaryDir>

namespace {

class FirstActivationFallbackTest : public AppFixture
{
protected:
    void startWithReminderFile(bool splash)
    {
        storeSettings(splash ? "\"Splash\"=\"1\"" : "\"Splash\"=\"0\"");
        const QString path = files.filePath(QStringLiteral("tea.QKR"));
        TestFiles::put(path, "Tea\r\n04:00:00PM\r\n");
        takeArguments({path});
        createLongLivedForms(*app);
        fallback = std::make_unique<FirstActivationFallback>(MainForm);
    }

    // What the message loop does at start, minus the focus. The test
    // platform activates every window it shows: that activation is kept from
    // the program and taken back, as a compositor withholds it.
    static void showMainWindowUnfocused()
    {
        const QSignalBlocker unseen(qApp);
        MainForm->showNormal();
        processEvents();
        QApplication::setActiveWindow(nullptr);
        processEvents();
    }

    int reminderWindows() const { return int(MainForm->reminderWindows().size()); }

    void TearDown() override
    {
        fallback.reset();
        AppFixture::TearDown();
    }

    QTemporaryDir files;
    std::unique_ptr<FirstActivationFallback> fallback;
};

TEST_F(FirstActivationFallbackTest, WithoutTheFocusTheStartSequenceRunsAfterAMomentOnce)
{
    for (const bool splash : {true, false}) {
        SCOPED_TRACE(splash ? "splash screen on" : "splash screen off");
        newRun();
        startWithReminderFile(splash);
        int reminderWindowsUnderSplash = -1;
        WhenShown splashShown(Form2, [&] {
            reminderWindowsUnderSplash = reminderWindows();
            Form2->closeForm();
        });
        showMainWindowUnfocused();
        ASSERT_EQ(QApplication::activeWindow(), nullptr) << "the test platform gave the focus";
        ASSERT_EQ(Screen::instance()->activeForm(), nullptr);

        clock->advance(FirstActivationFallback::PatienceMs - 1);
        processEvents();
        EXPECT_EQ(splashShown.shows, 0) << "too early";
        EXPECT_EQ(reminderWindows(), 0) << "too early";

        clock->advance(1);
        processEvents();
        EXPECT_EQ(splashShown.shows, splash ? 1 : 0);
        if (splash) {
            EXPECT_EQ(reminderWindowsUnderSplash, 0) << "the reminder comes after the splash";
        }
        ASSERT_EQ(reminderWindows(), 1);
        EXPECT_EQ(MainForm->reminderWindows().constFirst()->windowTitle(), "Tea");
        EXPECT_EQ(Screen::instance()->activeForm(), MainForm->reminderWindows().constFirst());

        // The focus arriving at last activates nothing anew.
        QApplication::setActiveWindow(MainForm);
        processEvents();
        clock->advance(10 * FirstActivationFallback::PatienceMs);
        processEvents();
        EXPECT_EQ(splashShown.shows, splash ? 1 : 0);
        EXPECT_EQ(reminderWindows(), 1);
        EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
    }
}

} // namespace
