// The Options dialog as the user meets it: created at start from the settings
// just read, opened modally from Options > Main Options, saving the four
// settings into the store and switching the clock at its next tick, keeping
// unsaved changes on Cancel, and surviving a store that refuses the save.

#include "app/startup.h"
#include "appfixture.h"
#include "classic/dialog.h"
#include "classic/menuitem.h"
#include "companions/form2.h"
#include "controls/bitbtn.h"
#include "controls/longtextedit.h"
#include "controls/speedbutton.h"
#include "faultysystem.h"
#include "input.h"
#include "io/registrystore.h"
#include "mainwin/mainform.h"
#include "registryaccess.h"
#include "settings/form3.h"
#include "state/mainstate.h"
#include "testfiles.h"
#include "whenshown.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cerrno>

#include <functional>
#include <optional>
#include <ostream>

// Readable failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The registry path that stored() queries. In the store file the same path stands under the root
// key, as the header [HKEY_CURRENT_USER\KVNE\KVNE].
const QString Section = QStringLiteral("KVNE\\KVNE");

// A modal showing ends once its result is set: the dialog is on its way out.
bool closing(const Dialog *dialog)
{
    // The result is already set right after the click that closes the dialog, while the step is
    // still running in the nested loop. Tests therefore ask this inside a step and check
    // isVisible() only once the loop has ended.
    return dialog->modalResult() != ModalResult::None;
}

// Runs a step inside the nested loop of the dialog's modal showing, as the
// user acts while it is open. A step that leaves the dialog open has it
// closed afterwards, so a failing test cannot hang in the loop.
class WhileShown : public WhenShown
{
public:
    // A failed ASSERT in a step returns from the step only, so the closing check behind it still
    // runs. A step that has pressed Save or Cancel has set a result already, and the check then
    // leaves the dialog alone so that result stands.
    WhileShown(Dialog *dialog, std::function<void()> step)
        : WhenShown(dialog, [dialog, step = std::move(step)] {
              // The window manager hands the new window the focus.
              Input::activate(dialog);
              step();
              if (dialog->isShownModal() && !closing(dialog))
                  dialog->closeForm();
          })
    {
    }
};

// Tests look at a save from three sides: the file through stored(), the running state in Main, and
// the clock text in the status bar. These may differ on purpose, since some settings take effect
// only at the next start.
class Form3Test : public AppFixture
{
protected:
    void TearDown() override
    {
        // pasteInto() leaves its text on the clipboard, which outlives a single test. Reaching the
        // clipboard needs a living application object, so it is emptied before the base class
        // tears down.
        QApplication::clipboard()->clear();
        AppFixture::TearDown();
    }

    QString settingsFile() const { return settingsDir() + QStringLiteral("/registry.reg"); }

    // The start sequence up to the message loop, then the loop shows the
    // main window and its first activation runs.
    void start()
    {
        // Form3 exists from here on, before any menu is used. A failed ASSERT below leaves start()
        // only; the calling test goes on.
        createLongLivedForms(*app);
        ASSERT_NE(Form3, nullptr);
        // A fresh profile shows the splash screen first; its timer closes it.
        std::optional<WhileShown> splash;
        // The hook has to be in place before the main window is activated, because the splash
        // screen opens and closes inside processEvents() below. The optional keeps it alive until
        // start() returns. Advancing the clock by 5000 ms also moves the displayed time, so tests
        // that read the clock panel store "Splash"="0" to skip this branch.
        if (Main::SplashPending != 0)
            splash.emplace(Form2, [this] { clock->advance(5000); });
        MainForm->showNormal();
        MainForm->activateWindow();
        QApplication::setActiveWindow(MainForm);
        processEvents();
    }

    // A new run in the same settings folder.
    void restart()
    {
        // Tests may call this without a start() before it, which suits loops that begin every row
        // with a run of its own. The settings folder stays the same, so what one run saved is what
        // the next one reads.
        newRun();
        start();
    }

    // Options > Main Options, with the user's actions while it is open.
    void openOptions(std::function<void()> whileOpen)
    {
        // The hook must exist before the menu item is triggered, since the modal loop runs inside
        // that call. The count of showings matters: if the dialog never opened, the step and every
        // expectation in it would be skipped without a sound.
        WhileShown shown(Form3, std::move(whileOpen));
        actionOf(*MainForm, "MainOptions1")->trigger();
        processEvents();
        EXPECT_EQ(shown.shows, 1);
        EXPECT_FALSE(Form3->isVisible());
    }

    // A stored value as the store file holds it: its text, or "<missing>";
    // every value the dialog writes must be a string value.
    QString stored(const QString &name) const
    {
        // The query goes through a store object made for this call, so the answer comes from the
        // settings folder and not from the dialog's fields or the variables in Main.
        const IoResult<RegistryValue> found =
            RegistryAccess::queryValue(RegistryStore(settingsDir()), Section, name);
        if (!found)
            return QStringLiteral("<missing>");
        const RegistryValue &value = *found;
        EXPECT_EQ(value.type, RegistryType::String) << name.toStdString();
        // String data may carry a terminating zero byte. The text ends at the first one, so the
        // bytes of "Fox" plus a zero give "Fox"; without a zero all bytes count.
        const qsizetype zero = value.data.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? value.data : value.data.left(zero));
    }

    template <class T = QWidget> static T *control(const char *name)
    {
        // The search covers all descendants and matches both object name and type, so a wrong T
        // gives null just as a wrong name does. A miss is reported but still returned, and a
        // caller that dereferences the result must expect null then.
        T *found = Form3->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QCheckBox *splashBox() { return control<QCheckBox>("CheckBox1"); }
    static QCheckBox *secondsBox() { return control<QCheckBox>("CheckBox2"); }
    static QLineEdit *nameField() { return control<QLineEdit>("Edit1"); }
    static QLineEdit *pathField() { return control<QLineEdit>("Edit2"); }

    // Puts a text into a field the way a user does: select all and paste.
    static void pasteInto(QLineEdit *field, const QString &text)
    {
        // Pasting carries the text literally. Input::type() reads words in braces as commands, so
        // awkward texts go over the clipboard instead. Selecting everything first makes the paste
        // replace the old text rather than add to it.
        QApplication::clipboard()->setText(text);
        field->setFocus();
        Input::type(field, QStringLiteral("{SelectAll}{Paste}"));
    }

    QString clockPanel() const { return statusPanelTextOf(*MainForm, 0); }
    bool helpItemEnabled() const { return MenuItem::enabled(actionOf(*MainForm, "H1")); }
};

QString accessibleName(QWidget *widget)
{
    // A widget without an accessible interface yields a marker text, so the comparison fails
    // readably instead of dereferencing null. The interface belongs to Qt's accessibility cache
    // and is not deleted here.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

} // namespace

// ---- layout ----------------------------------------------------------------

TEST_F(Form3Test, LayoutHasEveryControlWhereTheDialogPutsIt)
{
    start();
    EXPECT_EQ(Form3->windowTitle(), "Kelvane Options!");
    EXPECT_EQ(Form3->size(), QSize(427, 100)) << "the client area";
    // Equal minimum and maximum sizes leave the user no room to resize the window.
    EXPECT_EQ(Form3->minimumSize(), Form3->maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = Form3->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The two hints are joined into one mask, so the check passes only if neither button is
    // offered.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // One row for each control. An empty accessibleName means that the name is not checked, as for
    // the two bevels, while an empty text or tooltip is compared and must really be empty.
    const struct
    {
        const char *name;
        const char *className;
        QRect geometry; // an empty size: the control sizes itself
        QString text;
        QString tooltip;
        QString accessibleName;
        bool takesFocus;
    } controls[] = {
        {"Bevel4", "QFrame", {2, 0, 169, 97}, "", "", "", false},
        {"CheckBox1",
         "QCheckBox",
         {24, 24, 129, 17},
         "Show Splash Screen",
         "",
         "Show Splash Screen",
         true},
        {"CheckBox2", "QCheckBox", {40, 56, 97, 17}, "Show Seconds", "", "Show Seconds", true},
        {"BitBtn1", "BitBtn", {176, 16, 75, 25}, "&Save Options", "", "Save Options", true},
        {"BitBtn2", "BitBtn", {176, 56, 75, 25}, "&Cancel", "", "Cancel", true},
        {"Bevel1", "QFrame", {256, 0, 169, 97}, "", "", "", false},
        {"Label1", "QLabel", {296, 8, 0, 0}, "Internet Browser:-", "", "Internet Browser:-", false},
        {"Edit1", "QLineEdit", {280, 24, 121, 21}, "", "", "Internet Browser:-", true},
        {"Label2", "QLabel", {320, 48, 0, 0}, "Location:-", "", "Location:-", false},
        {"Edit2",
         "QLineEdit",
         {280, 64, 121, 25},
         "",
         "Type in where I can find you internet browser!",
         "Location:-",
         true},
        {"SpeedButton1",
         "SpeedButton",
         {400, 64, 17, 25},
         "...",
         "",
         "Browse for the browser",
         false},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        QWidget *widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        // inherits() goes by class name along the whole chain of base classes, so a control of a
        // derived class passes too.
        EXPECT_TRUE(widget->inherits(c.className)) << widget->metaObject()->className();
        EXPECT_EQ(widget->pos(), c.geometry.topLeft());
        // The labels have rows such as {296, 8, 0, 0}: a width and height of zero make the size
        // empty, and only the position is compared.
        if (!c.geometry.size().isEmpty()) {
            EXPECT_EQ(widget->size(), c.geometry.size());
        }
        // Reading by property name serves all classes in the table alike. A QFrame has no "text"
        // property; the invalid variant then converts to an empty string, which is what the bevel
        // rows expect.
        EXPECT_EQ(widget->property("text").toString(), c.text);
        EXPECT_EQ(widget->toolTip(), c.tooltip);
        if (!c.accessibleName.isEmpty()) {
            EXPECT_EQ(accessibleName(widget), c.accessibleName);
        }
        EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, c.takesFocus);
    }
    // The bevels are lowered frames around the two groups.
    for (const char *bevel : {"Bevel4", "Bevel1"}) {
        auto *frame = control<QFrame>(bevel);
        EXPECT_EQ(frame->frameShadow(), QFrame::Sunken) << bevel;
    }
    for (const char *name : {"BitBtn1", "BitBtn2"}) {
        auto *button = control<QPushButton>(name);
        EXPECT_FALSE(button->isDefault()) << name << ": Enter presses no button of its own";
        EXPECT_TRUE(button->icon().isNull()) << name << ": no picture";
    }

    QPoint shownAt;
    {
        // The position is read during the showing, when the dialog has been placed. The step
        // closes nothing itself, so WhileShown ends the loop and lets showModal() return.
        WhileShown showing(Form3, [&] { shownAt = Form3->pos(); });
        Form3->showModal();
    }
    EXPECT_EQ(shownAt, QPoint(207, 116)) << "not where the layout shows it";
}

// ---- filling ---------------------------------------------------------------

TEST_F(Form3Test, FillsOnceFromTheSettingsReadAtStart)
{
    // Each stored row turns the splash flag off in some spelling. "0x0" and "-0" both count as
    // off, "$1F" counts as on, and a missing "TmeFmt" leaves the seconds on. The path of 40000
    // characters exceeds the 32767 that a QLineEdit accepts by default.
    const struct
    {
        const char *name;
        QByteArray stored;
        bool splash, seconds;
        QString browserName, browserPath;
    } cases[] = {
        {"fresh profile", "", true, true, "", ""},
        {"both flags off", "\"Splash\"=\"0\"\r\n\"TmeFmt\"=\"0\"", false, false, "", ""},
        {"flags in other forms", "\"Splash\"=\"0x0\"\r\n\"TmeFmt\"=\"$1F\"", false, true, "", ""},
        {"a browser", "\"Splash\"=\"0\"\r\n\"Browser\"=\"/usr/bin/fox\"\r\n\"BName\"=\"Fox\"",
         false, true, "Fox", "/usr/bin/fox"},
        {"longer than a field's usual limit",
         "\"Splash\"=\"0\"\r\n\"Browser\"=\"" + QByteArray(40000, 'p') + "\"", false, true, "",
         QString(40000, u'p')},
        {"spaces and quotes",
         "\"Splash\"=\"-0\"\r\n\"Browser\"=\"/opt/my browser/run \\\"fast\\\"\"\r\n"
         "\"BName\"=\" Fox \"",
         false, true, " Fox ", "/opt/my browser/run \"fast\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh profile means no settings file at all, so one left in the folder is removed
        // rather than overwritten with an empty one.
        if (c.stored.isEmpty())
            QFile::remove(settingsFile());
        else
            storeSettings(c.stored);
        restart();
        EXPECT_EQ(splashBox()->isChecked(), c.splash);
        EXPECT_EQ(secondsBox()->isChecked(), c.seconds);
        EXPECT_EQ(nameField()->text(), c.browserName);
        EXPECT_EQ(pathField()->text(), c.browserPath);
    }
}

// ---- saving ----------------------------------------------------------------

TEST_F(Form3Test, SaveStoresTheFourSettingsAndSwitchesTheClockAtItsNextTick)
{
    // Only the splash flag is stored. The seconds therefore start switched on, the browser fields
    // start empty, and start() does not move the clock, which makes the first tick 09:00:01.
    storeSettings("\"Splash\"=\"0\"");
    start();
    ASSERT_FALSE(helpItemEnabled());
    clock->advance(1000);
    ASSERT_EQ(clockPanel(), "09:00:01");

    openOptions([this] {
        EXPECT_EQ(QApplication::focusWidget(), nameField()) << "the first showing starts there";
        Input::type(nameField(), "Fox");
        Input::click(pathField());
        Input::type(pathField(), "xdg-open");
        // The box was ticked at the start, so one click unticks it and the save below must store
        // "0".
        Input::click(secondsBox());
        Input::click(control("BitBtn1"));
        EXPECT_TRUE(closing(Form3)) << "saving closes the dialog";
    });

    EXPECT_EQ(stored("Splash"), "0");
    EXPECT_EQ(stored("TmeFmt"), "0");
    EXPECT_EQ(stored("Browser"), "xdg-open");
    EXPECT_EQ(stored("BName"), "Fox");
    // The save replaces the format string at once, but the panel is redrawn only by the clock's
    // tick. That is why the old text still stands on the next check and changes after one more
    // second.
    EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN");
    EXPECT_EQ(clockPanel(), "09:00:01") << "the clock changes at its tick, not before";
    clock->advance(1000);
    EXPECT_EQ(clockPanel(), "09:00");

    // The rest waits for the next start.
    EXPECT_EQ(Main::SecondsSetting, 1);
    EXPECT_EQ(Main::BrowserPath, "");
    EXPECT_EQ(Main::BrowserName, "");
    EXPECT_FALSE(helpItemEnabled()) << "until the next start";
    EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();

    restart();
    EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN");
    EXPECT_EQ(Main::SplashPending, 0);
    EXPECT_TRUE(helpItemEnabled());
    EXPECT_FALSE(splashBox()->isChecked());
    EXPECT_FALSE(secondsBox()->isChecked());
    EXPECT_EQ(nameField()->text(), "Fox");
    EXPECT_EQ(pathField()->text(), "xdg-open");
    clock->advance(1000);
    EXPECT_EQ(clockPanel(), "09:00");

    // Ticking it again brings the seconds back at the next tick.
    openOptions([this] {
        Input::click(secondsBox());
        Input::click(control("BitBtn1"));
    });
    EXPECT_EQ(stored("TmeFmt"), "1");
    clock->advance(1000);
    // The clock ran on across the restart: four advances of one second each since 09:00:00 give
    // 09:00:04.
    EXPECT_EQ(clockPanel(), "09:00:04");
}

TEST_F(Form3Test, SaveWritesTheSectionInItsOrderOnAFreshProfile)
{
    start(); // fresh: the splash screen comes and goes at the first activation
    openOptions([this] { Input::click(control("BitBtn1")); });
    // Line ends are reduced to LF so that the expected text below reads plainly. The search then
    // demands the header and four values as one unbroken run, with the empty browser texts written
    // out as "" and not left out.
    const QByteArray file = TestFiles::contents(settingsFile()).replace("\r\n", "\n");
    EXPECT_NE(file.indexOf("[HKEY_CURRENT_USER\\KVNE\\KVNE]\n"
                           "\"Splash\"=\"1\"\n\"TmeFmt\"=\"1\"\n"
                           "\"Browser\"=\"\"\n\"BName\"=\"\"\n"),
              -1)
        << file.toStdString();
    EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN:SS");
}

TEST_F(Form3Test, SaveChangesOnlyTheLinesOfWhatTheUserChanged)
{
    // A file kept by hand: CR LF, a comment, values of its own in their own
    // spelling, and a browser name in Windows-1252 the user leaves alone.
    ASSERT_TRUE(QDir().mkpath(settingsDir()));
    // QFile::copy() refuses to replace an existing file, so the target has to be gone first. The
    // folder is created above because copying does not create it either.
    QFile::remove(settingsFile());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEST_DATA "/settings/kept.reg"), settingsFile()));
    start();
    ASSERT_EQ(nameField()->text(), QStringLiteral("Caf\u00e9"));
    openOptions([this] {
        Input::click(splashBox());
        pasteInto(pathField(), QStringLiteral("/usr/bin/new"));
        Input::click(control("BitBtn1"));
    });
    // The whole files are compared byte for byte, without evening out the line ends, so a changed
    // line break or a re-encoded browser name would show as well.
    EXPECT_EQ(TestFiles::contents(settingsFile()),
              TestFiles::contents(QStringLiteral(KV_TEST_DATA "/settings/kept.saved.reg")));
}

TEST_F(Form3Test, AwkwardTextsComeBackAsTyped)
{
    // The literal with control characters is split on purpose. A hex escape takes in every hex
    // digit that follows, so "\x01" directly before "c" would become the single character 0x1C,
    // and "\x7f" before "d" would be misread likewise.
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"spaces", QStringLiteral("/opt/My Browser/run me")},
        {"quotes and backslashes", QStringLiteral("\"C:\\Program Files\\fox.exe\" -new")},
        {"non-ASCII", QStringLiteral("/opt/Zürich/навигатор/火狐")},
        {"four kilobytes", QStringLiteral("/x").repeated(2048)},
        {"control characters", QStringLiteral("a\tb\x01"
                                              "c\x7f"
                                              "d")},
        {"a single space", QStringLiteral(" ")},
    };
    storeSettings("\"Splash\"=\"0\"");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        QString typedPath, typedName;
        openOptions([&] {
            pasteInto(pathField(), c.text);
            // The added "!" makes the two texts differ, so a save or a read that mixed up path and
            // name would be noticed.
            pasteInto(nameField(), c.text + QStringLiteral("!"));
            typedPath = pathField()->text();
            EXPECT_EQ(typedPath, c.text) << "the field takes the text whole";
            typedName = nameField()->text();
            Input::click(control("BitBtn1"));
        });
        ASSERT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
        EXPECT_EQ(stored("Browser"), typedPath);
        EXPECT_EQ(stored("BName"), typedName);

        // Checking the file alone would not show that the text can be read back. The second run
        // must bring it into both Main and the fields unchanged.
        restart();
        EXPECT_EQ(Main::BrowserPath, typedPath);
        EXPECT_EQ(pathField()->text(), typedPath);
        EXPECT_EQ(nameField()->text(), typedName);
    }
}

TEST_F(Form3Test, ATextLongerThanAFieldHoldsIsKeptWholeThroughASave)
{
    // A hand-made settings file may hold any length; the field shows the
    // start (never half a character) and a save writes the whole text back.
    const QString name = QString(LongTextEdit::FieldLength - 1, u'n') +
                         QStringLiteral("\U0001F600") + QStringLiteral("tail");
    // The emoji takes two UTF-16 units, and they straddle the limit: FieldLength - 1 letters come
    // first, so its first half would be the last unit to fit. The field has to drop the whole pair
    // and show the letters alone, while the store must keep the emoji and the "tail" behind it.
    storeSettings("\"Splash\"=\"0\"\r\n\"Browser\"=\"/usr/bin/fox\"\r\n\"BName\"=\"" +
                  name.toUtf8() + "\"");
    restart();
    EXPECT_EQ(nameField()->text(), name.left(LongTextEdit::FieldLength - 1));
    EXPECT_TRUE(nameField()->isReadOnly()) << "an edit could not tell which text it changes";
    EXPECT_FALSE(pathField()->isReadOnly());
    openOptions([&] {
        pasteInto(pathField(), QStringLiteral("/usr/bin/new"));
        Input::click(control("BitBtn1"));
    });
    ASSERT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(" / ").toStdString();
    // The name was shown shortened and the path was changed in the same save, so this proves that
    // the save did not write the shortened text from the field.
    EXPECT_EQ(stored("BName"), name);
    EXPECT_EQ(stored("Browser"), "/usr/bin/new");
}

// ---- closing without saving ------------------------------------------------

TEST_F(Form3Test, CancelAndTheCloseBoxKeepTheChangesForTheNextShowingAndStoreNothing)
{
    // The three ways out share one expectation. Each closes the dialog from inside the step, so
    // the closing done by WhileShown is not what ends the showing.
    const struct
    {
        const char *name;
        std::function<void()> close;
    } ways[] = {
        {"Cancel button", [] { Input::click(control("BitBtn2")); }},
        {"Alt+C", [] { Input::pressKey(Qt::Key_C, Qt::AltModifier); }},
        {"close box", [] { Form3->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The previous way ended with a real save, so the file is set back and a new run started
        // before the next one. The comparison copy is taken after the restart, to measure only
        // what the dialog does.
        storeSettings("\"Splash\"=\"0\"");
        restart();
        const QByteArray before = TestFiles::contents(settingsFile());
        const bool seconds = secondsBox()->isChecked();
        const QString name = nameField()->text();
        openOptions([&] {
            Input::click(secondsBox());
            Input::click(nameField());
            Input::type(nameField(), "Fox");
            way.close();
            EXPECT_TRUE(closing(Form3));
        });
        EXPECT_EQ(TestFiles::contents(settingsFile()), before) << "nothing stored";
        EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN:SS");

        // There is no restart between the two showings. The unsaved changes live only in the form,
        // which is hidden on closing and not filled again when it reopens.
        openOptions([&] {
            EXPECT_EQ(secondsBox()->isChecked(), !seconds) << "the change is still there";
            EXPECT_EQ(nameField()->text(), name + "Fox");
            Input::click(control("BitBtn1"));
        });
        EXPECT_EQ(stored("TmeFmt"), "0") << "a later save stores the kept changes";
        EXPECT_EQ(stored("BName"), "Fox");
    }
}

// ---- keyboard --------------------------------------------------------------

TEST_F(Form3Test, WorksByKeyboardAloneInItsTabOrder)
{
    storeSettings("\"Splash\"=\"0\"");
    start();
    openOptions([this] {
        // The first entry is where the focus starts, and the loop presses Tab once for each of the
        // other six. "Edit1" stands at the end again to prove that the order wraps round.
        const QStringList order = {"Edit1",     "Edit2",     "BitBtn1", "BitBtn2",
                                   "CheckBox1", "CheckBox2", "Edit1"};
        ASSERT_EQ(QApplication::focusWidget(), nameField());
        for (qsizetype i = 1; i < order.size(); ++i) {
            Input::pressKey(Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i]) << "after Tab " << i;
        }
        // Enter and Esc in a field press neither button.
        Input::type(nameField(), "Fox{Enter}{Esc}");
        EXPECT_FALSE(closing(Form3));
        Input::pressKey(Qt::Key_Tab);
        Input::type(pathField(), "firefox{Enter}{Esc}");
        EXPECT_FALSE(closing(Form3));
        // Shift+Tab back to "Show Seconds" and untick it with Space.
        Input::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        Input::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        // The focus was in "Edit2". The first step back leads to "Edit1", and the second wraps
        // round to "CheckBox2", the last stop in the tab order.
        ASSERT_EQ(QApplication::focusWidget(), secondsBox());
        Input::pressKey(Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_FALSE(secondsBox()->isChecked());
        // The shortcut comes from the "&" in the button's caption "&Save Options", and it works
        // while a check box has the focus.
        Input::pressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(closing(Form3)) << "Alt+S saves";
    });
    EXPECT_EQ(stored("TmeFmt"), "0");
    EXPECT_EQ(stored("BName"), "Fox");
    EXPECT_EQ(stored("Browser"), "firefox");
    EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN");
}

// ---- browsing for the browser ----------------------------------------------

TEST_F(Form3Test, BrowsingPutsThePickedPathInTheFieldWithoutStoringIt)
{
    storeSettings("\"Splash\"=\"0\"\r\n\"Browser\"=\"/usr/bin/old\"");
    start();
    const QByteArray before = TestFiles::contents(settingsFile());
    QStringList proposed;
    QString answer;
    // The responder stands in for the user at the file dialog. It captures answer by reference, so
    // each step sets the reply just before its click, and it records the proposed file name on
    // every call.
    FileDialog::setResponder([&](const FileDialog &dialog) {
        proposed.append(dialog.fileName());
        // This dialog is never shown. It only receives the settings the program would apply, so
        // that title, filters and modes can be checked against those of a plain QFileDialog.
        QFileDialog shown;
        dialog.setUp(shown);
        EXPECT_EQ(shown.windowTitle(), "Internet Browser Location");
        EXPECT_EQ(shown.nameFilters(), QFileDialog().nameFilters()) << "all files listed";
        EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(shown.fileMode(), QFileDialog::AnyFile) << "no name is refused for not existing";
        return answer;
    });

    openOptions([&] {
        answer = QString(); // cancelled
        Input::click(control("SpeedButton1"));
        EXPECT_EQ(pathField()->text(), "/usr/bin/old");
        answer = QStringLiteral("/opt/My Browser/fox");
        Input::click(control("SpeedButton1"));
        EXPECT_EQ(pathField()->text(), "/opt/My Browser/fox");
        EXPECT_FALSE(closing(Form3)) << "picking does not close the dialog";
        Input::click(control("BitBtn2"));
    });
    EXPECT_EQ(TestFiles::contents(settingsFile()), before) << "nothing stored until saved";

    openOptions([&] {
        pasteInto(pathField(), QStringLiteral("typed by hand"));
        answer = QString();
        Input::click(control("SpeedButton1"));
        EXPECT_EQ(pathField()->text(), "typed by hand");
        Input::click(control("BitBtn1"));
    });
    // The file dialog opened three times. The first proposal is empty although the field held
    // "/usr/bin/old"; the cancelled round left nothing behind, so the second is empty too; the
    // third is the path picked in the second, although the field held other text by then.
    EXPECT_EQ(proposed, QStringList({"", "", "/opt/My Browser/fox"}))
        << "the dialog proposes the file last picked in it, never the field's text";
    EXPECT_EQ(stored("Browser"), "typed by hand");
}

// ---- failures --------------------------------------------------------------

TEST_F(Form3Test, AFailedSaveIsReportedLosesNothingAndLeavesTheDialogOpen)
{
    // The fault lasts as long as this object: emplace() starts it and reset() ends it. It is
    // declared before the table because the lambdas there refer to it, and it goes away with the
    // test if a row stops early.
    std::optional<FaultySystem> faults;
    const struct
    {
        const char *name;
        QByteArray settingsFile; // as it is when the user saves
        std::function<void(const QString &folder)> breakStore, mendStore;
        QString report;
    } cases[] = {
        {"settings file no longer parses", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE\r\n",
         [](const QString &) {},
         [](const QString &folder) {
             TestFiles::put(folder + "/registry.reg", "REGEDIT4\r\n\r\n");
         },
         "Failed to create key KVNE."},
        {"settings file cannot be replaced",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n\"BName\"=\"Old\"\r\n",
         // The new file cannot take the old one's place, whoever runs the test.
         [&](const QString &) { faults.emplace(SystemCall::Rename, EACCES); },
         [&](const QString &) { faults.reset(); }, "Failed to set data for 'Splash'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The run has to start from a good file, so that the form is filled and the clock has its
        // format. Only then is the file replaced by the row's content and the store broken, which
        // puts the failure in the save and not in the start.
        storeSettings("\"Splash\"=\"0\"");
        restart();
        TestFiles::put(settingsFile(), c.settingsFile);
        c.breakStore(settingsDir());
        boxes->clear();

        openOptions([&] {
            Input::click(secondsBox());
            Input::click(control("BitBtn1"));
            // One box means that the save stopped at its first failure. A file that cannot be
            // parsed already fails at the key, while a failing rename shows at "Splash", the first
            // value written.
            ASSERT_EQ(boxes->boxes().size(), 1);
            const MessageBoxRequest &report = boxes->boxes().constFirst();
            EXPECT_EQ(report.text, c.report);
            EXPECT_EQ(report.caption, "Kelvane");
            EXPECT_EQ(report.icon, MessageBoxIcon::Stop);
            EXPECT_EQ(report.buttons, MessageBoxButtons::Ok);
            EXPECT_FALSE(closing(Form3)) << "the dialog stays open";
            EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN:SS") << "the clock keeps its format";
            EXPECT_EQ(TestFiles::contents(settingsFile()), c.settingsFile) << "nothing lost";

            // The user mends the store and saves again.
            c.mendStore(settingsDir());
            // The second save happens in the same showing, with the seconds box still unticked
            // from before. The "0" checked below therefore shows that the failed attempt did not
            // lose the user's change.
            Input::click(control("BitBtn1"));
            EXPECT_TRUE(closing(Form3));
        });
        EXPECT_EQ(boxes->boxes().size(), 1);
        EXPECT_EQ(stored("TmeFmt"), "0");
        EXPECT_EQ(Main::TimeDisplayFormat, "HH:NN");
    }
}

TEST_F(Form3Test, SavingMendsTheClockAfterAFailedReadAtStart)
{
    // A dword is not the string type that the program expects for this flag, so reading it fails
    // with a message and leaves the time format empty.
    storeSettings("\"Splash\"=\"0\"\r\n\"TmeFmt\"=dword:00000000");
    start();
    ASSERT_EQ(boxes->texts(), QStringList({"Invalid data type for 'TmeFmt'."}));
    EXPECT_EQ(Main::TimeDisplayFormat, "");
    EXPECT_FALSE(secondsBox()->isChecked()) << "the copy was never read";

    openOptions([this] { Input::click(control("BitBtn1")); });
    // stored() also checks the type, so this passes only if the save replaced the dword with a
    // string and did not merely keep its zero.
    EXPECT_EQ(stored("TmeFmt"), "0") << "the number gives way to a string value";
    clock->advance(1000);
    EXPECT_EQ(clockPanel(), "09:00");
}
