// Modal windows in the whole program: the real message boxes, file dialogs
// and dialogs, answered by keys as a user would. What comes back after them
// (the active reminder window, its focused field, the field's restore point),
// what the disabled windows refuse while they are up, and what happens when
// the program is told to end under one.

#include "app/startup.h"
#include "appfixture.h"
#include "classic/screen.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "controls/bitbtn.h"
#include "core/localetimesettings.h"
#include "dialoganswerer.h"
#include "input.h"
#include "io/commandline.h"
#include "mainwin/mainform.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

const QString CheckFailed =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

class ModalTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        storeSettings("\"Splash\"=\"0\"");
    }

    void TearDown() override { AppFixture::TearDown(); }

    // The program started and its main window shown and active; from here
    // on message boxes are the real ones.
    void startProgram()
    {
        createLongLivedForms(*app);
        Input::activate(MainForm);
        boxes.reset();
    }

    TMDIChild *newReminderWindow()
    {
        actionOf(*MainForm, "FileNewItem")->trigger();
        processEvents();
        return MainForm->activeReminderWindow();
    }

    QTemporaryDir files;
};

// Runs a step in the nested loop of a window's showing, once it is shown.
class OnShow : public QObject
{
public:
    OnShow(QWidget *window, std::function<void()> step) : m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { m_step(); });
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_step;
};

QString display(const MaskEdit *field)
{
    return field->text();
}

} // namespace

// With two reminder windows, whatever modal window comes up over the second
// one, it is the second one that is active afterwards, with the focus where
// it was, and the record names it.
TEST_F(ModalTest, TheActiveReminderWindowComesBackAfterAModalWindow)
{
    struct Case
    {
        const char *name;
        const char *typed; // into the second window's time field
        std::function<void(TMDIChild *)> act;
        QString expectedDisplay;
        QString expectedBox; // empty: a file dialog
    };
    const Case cases[] = {
        {"failed check by Enter", "9", [](TMDIChild *) { Input::type("{Enter}"); }, "9_:__:____",
         CheckFailed},
        {"failed check by Tab", "9", [](TMDIChild *) { Input::type("{Tab}"); }, "9_:__:____",
         CheckFailed},
        {"failed check by a click on Ok", "9",
         [](TMDIChild *window) { Input::click(okButtonOf(*window)); }, "9_:__:____", CheckFailed},
        {"conversion error on a tick", "",
         [this](TMDIChild *window) {
             window->BitBtn1Click();
             timeFieldOf(*window)->setFocus();
             clock->advance(1000);
         },
         "__:__:____", "'  :  :    ' is not a valid time."},
        {"cancelled SAVE dialog", "",
         [](TMDIChild *window) {
             saveButtonOf(*window)->click();
             timeFieldOf(*window)->setFocus();
         },
         "__:__:____", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        newReminderWindow();
        TMDIChild *second = newReminderWindow();
        ASSERT_EQ(MainForm->reminderWindows().size(), 2);
        ASSERT_EQ(second, MainForm->reminderWindows().constFirst());
        Input::type(timeFieldOf(*second), c.typed);
        ASSERT_EQ(QApplication::focusWidget(), timeFieldOf(*second));

        DialogAnswerer answerer(c.expectedBox.isEmpty() ? int(Qt::Key_Escape)
                                                        : int(Qt::Key_Return));
        c.act(second);
        processEvents();

        ASSERT_EQ(answerer.answered(), 1);
        if (!c.expectedBox.isEmpty()) {
            EXPECT_EQ(answerer.texts().constFirst(), c.expectedBox);
        }
        EXPECT_EQ(MainForm->activeReminderWindow(), second) << "not the oldest window";
        EXPECT_EQ(QApplication::focusWidget(), timeFieldOf(*second));
        EXPECT_EQ(Screen::instance()->activeForm(), second);
        EXPECT_EQ(display(timeFieldOf(*second)), c.expectedDisplay);
        EXPECT_TRUE(MainForm->isEnabled());
        EXPECT_EQ(QApplication::activeWindow(), MainForm);

        // The half-typed time is still guarded: Ok is not pressed.
        if (!QString(c.typed).isEmpty()) {
            Input::click(okButtonOf(*second));
            processEvents();
            EXPECT_EQ(answerer.answered(), 2) << "the check ran again";
            EXPECT_FALSE(second->armed());
        }

        newRun();
    }
}

// Escape abandons the changes made since the field got the focus, also after
// the real report of a failed check has taken the focus away and given it
// back.
TEST_F(ModalTest, EscapeAbandonsTheChangesAfterTheReportOfAFailedCheck)
{
    struct Case
    {
        const char *name;
        QString before; // assigned before the field gets the focus
        QString typed, shown;
        std::function<void(TMDIChild *)> leave;
    };
    const Case cases[] = {
        {"click on Ok, new field", "", "{Home}9:3000PM", "9_:30:00PM",
         [](TMDIChild *w) { Input::click(okButtonOf(*w)); }},
        {"click on the message field, assigned time", "10:30:00PM", "{End}{BS}", "10:30:00P_",
         [](TMDIChild *w) { Input::click(messageFieldOf(*w)); }},
        {"Tab", "", "{Home}9:3000PM", "9_:30:00PM", [](TMDIChild *) { Input::type("{Tab}"); }},
        {"Enter", "", "{Home}9:3000PM", "9_:30:00PM", [](TMDIChild *) { Input::type("{Enter}"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        TMDIChild *window = newReminderWindow();
        MaskEdit *field = timeFieldOf(*window);
        field->assignText(c.before);
        messageFieldOf(*window)->setFocus(Qt::TabFocusReason);
        field->setFocus(Qt::TabFocusReason);
        const QString entered = display(field);
        Input::type(field, c.typed);
        ASSERT_EQ(display(field), c.shown);

        DialogAnswerer answerer;
        c.leave(window);
        processEvents();
        ASSERT_EQ(answerer.answered(), 1);
        EXPECT_EQ(answerer.texts().constFirst(), CheckFailed);
        ASSERT_EQ(QApplication::focusWidget(), field);

        Input::type("{Esc}");
        EXPECT_EQ(display(field), entered) << "back to the text the field had on entering";
        EXPECT_FALSE(field->isModified());
        Input::type("{Tab}");
        processEvents();
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_FALSE(window->armed());
        newRun();
    }
}

// A close request from the window manager to the disabled main window (its
// close box, WM_DELETE_WINDOW) does nothing while a modal window is up: no
// farewell, the program goes on, the modal window stays.
TEST_F(ModalTest, DisabledWindowsRefuseTheWindowManagersCloseRequest)
{
    startProgram();
    DialogAnswerer answerer;
    bool stillUp = false;
    answerer.setAnswer([&](QWidget *window) {
        QCloseEvent request;
        QCoreApplication::sendEvent(MainForm->windowHandle(), &request);
        processEvents();
        stillUp = window->isVisible();
        window->close();
    });
    // Under a message box.
    app->messageBox("A message", "A caption");
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(answerer.answered(), 1) << "no farewell box";
    EXPECT_FALSE(app->terminated());
    EXPECT_TRUE(MainForm->isVisible());

    // Under the About box, a form shown modally.
    bool aboutStillUp = false;
    QTimer::singleShot(0, AboutBox, [&] {
        QCloseEvent request;
        QCoreApplication::sendEvent(MainForm->windowHandle(), &request);
        processEvents();
        aboutStillUp = AboutBox->isVisible();
        AboutBox->closeForm();
    });
    actionOf(*MainForm, "HelpAboutItem")->trigger();
    processEvents();
    EXPECT_TRUE(aboutStillUp);
    EXPECT_EQ(answerer.answered(), 1) << "no farewell box";
    EXPECT_FALSE(app->terminated());
    EXPECT_TRUE(MainForm->isVisible());

    // With nothing modal up the same request closes the program as usual.
    answerer.setAnswer([](QWidget *window) { window->close(); });
    QCloseEvent request;
    QCoreApplication::sendEvent(MainForm->windowHandle(), &request);
    processEvents();
    EXPECT_EQ(answerer.texts().last(), "VERSION 5.5 - 2 YEARS IN THE MAKING! THANK YOU!");
    EXPECT_TRUE(app->terminated());
}

// A modal window gets the window that was active as its owner, so the window
// manager keeps it above that window.
TEST_F(ModalTest, ModalWindowsAreOwnedByTheWindowThatWasActive)
{
    startProgram();
    TMDIChild *window = newReminderWindow();
    QWindow *ownerOfBox = nullptr;
    QWindow *ownerOfDialog = nullptr;
    DialogAnswerer answerer(Qt::Key_Escape);
    answerer.setAnswer([&](QWidget *shown) {
        QWindow *owner = shown->windowHandle()->transientParent();
        (qobject_cast<QFileDialog *>(shown) ? ownerOfDialog : ownerOfBox) = owner;
        shown->close();
    });
    app->messageBox("A message", "A caption");
    saveButtonOf(*window)->click();
    processEvents();
    EXPECT_EQ(ownerOfBox, MainForm->windowHandle());
    EXPECT_EQ(ownerOfDialog, MainForm->windowHandle());

    QWindow *ownerOfAbout = nullptr;
    QTimer::singleShot(0, AboutBox, [&] {
        ownerOfAbout = AboutBox->windowHandle()->transientParent();
        AboutBox->closeForm();
    });
    actionOf(*MainForm, "HelpAboutItem")->trigger();
    processEvents();
    EXPECT_EQ(ownerOfAbout, MainForm->windowHandle());
}

// Told to end while the splash screen is up (the session ending, say), the
// first activation stops there: no command-line reminder opens behind it.
TEST_F(ModalTest, ProgramEndingUnderTheSplashScreenStopsTheFirstActivation)
{
    storeSettings("\"Splash\"=\"1\"");
    const QString path = files.filePath("lunch.QKR");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Lunch\r\n12:30:00PM\r\n");
    file.close();
    takeArguments(QStringList{path});
    createLongLivedForms(*app);

    bool splashShown = false;
    OnShow whenShown(Form2, [&] {
        splashShown = Form2->isVisible();
        app->terminate();
    });
    Input::activate(MainForm);
    EXPECT_TRUE(splashShown);
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty()) << "the activation went on";
    EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
    EXPECT_FALSE(Form2->isVisible());
}
