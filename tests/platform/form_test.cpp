// Forms: modal showing, close actions, the focused-form record, the default
// error report.

#include "appfixture.h"
#include "classic/dialog.h"
#include "classic/dispatcher.h"
#include "classic/form.h"
#include "classic/messageboxdialog.h"
#include "classic/screen.h"
#include "core/exceptions.h"
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// A form whose close behaviour a test sets through public fields before it calls closeForm(). Left
// at their defaults, the fields agree to the close query and ask for Hide. It also counts
// formActivate() calls, so a test can tell a new activation from focus that merely came back.
class CountingForm : public Form
{
public:
    explicit CountingForm(FormStyle style = FormStyle::Normal) : Form(style) {}
    int activations = 0;
    bool refuseClose = false;
    CloseAction action = CloseAction::Hide;

protected:
    void formActivate() override { ++activations; }
    // The flag is inverted here: refuseClose = true gives canClose = false.
    void formCloseQuery(bool &canClose) override { canClose = !refuseClose; }
    void formClose(CloseAction &a) override { a = action; }
};

// Overrides a single hint and hands the others to the proxied style, so the boxes under test
// otherwise look as they do under the usual style.
class ButtonPicturesStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // Style hints are plain integers; 1 means yes. A box that built its OK button from this
        // hint would put an icon on it, which the message box test checks does not happen.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Runs a step as a window hides.
class OnHide final : public QObject
{
public:
    // Watches the window through an event filter, so the window's class needs no change. The step
    // is kept and may run as late as the window's destruction, so whatever it captures by
    // reference must live at least as long as this object.
    OnHide(QWidget &window, std::function<void()> step) : m_step(std::move(step))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter sees the event before the window handles it, so the step reads the state at the
        // moment of hiding and not the state after the showing has returned.
        if (event->type() == QEvent::Hide)
            m_step();
        // The base class returns false, which lets the event go on to the window; returning true
        // would swallow it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_step;
};

// activateWindow() only asks the window system, whose answer may come late. setActiveWindow()
// changes Qt's own record directly, and processing events then delivers the focus changes that
// follow, so callers can check the result on the next line.
void activate(QWidget &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    AppFixture::processEvents();
}

} // namespace

using FormTest = AppFixture;

TEST_F(FormTest, ModalShowingRefusesAVisibleForm)
{
    Dialog dialog;
    dialog.show();
    try {
        // FAIL() stands right after the call because a showModal() that returned without throwing
        // would otherwise let the test pass.
        dialog.showModal();
        FAIL() << "a visible form was shown modally";
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.message(), "Cannot make a visible window modal");
    }
}

TEST_F(FormTest, ModalShowingDisablesOtherWindowsAndRestoresThem)
{
    // Four cases side by side: two visible, enabled windows that must be disabled and restored,
    // one that is not shown, and one that was disabled beforehand and must stay so.
    CountingForm main, other, hiddenOne, alreadyDisabled;
    Dialog dialog;
    main.show();
    other.show();
    alreadyDisabled.show();
    alreadyDisabled.setEnabled(false);
    activate(main);

    bool checked = false;
    // showModal() does not return until the dialog ends, so the checks made during the showing
    // have to run from its event loop. The timer is queued first and fires once that loop runs;
    // its closeForm() is what lets showModal() return.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(main.isEnabled());
        EXPECT_FALSE(other.isEnabled());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(dialog.isVisible());
        checked = true;
        dialog.closeForm();
    });
    EXPECT_EQ(dialog.showModal(), ModalResult::Cancel);
    // Shows that the lambda ran, and with it the expectations inside it.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_FALSE(alreadyDisabled.isEnabled()) << "only the windows it disabled come back";
    EXPECT_FALSE(hiddenOne.isVisible());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FormTest, ModalShowingRestoresTheRecordWithoutANewActivation)
{
    CountingForm main;
    Dialog dialog;
    main.show();
    activate(main);
    ASSERT_EQ(Screen::instance()->activeForm(), &main);
    // Taken after main's first activation. If it is 1 here, it must still be 1 after the dialog
    // has closed and main has been activated again.
    const int before = main.activations;

    QTimer::singleShot(0, &dialog, [&] {
        // Moves the record from main to the dialog. Without this step the record would name main
        // throughout, and the test would say nothing about restoring it.
        activate(dialog);
        EXPECT_EQ(Screen::instance()->activeForm(), &dialog);
        dialog.setModalResult(ModalResult::Ok);
    });
    EXPECT_EQ(dialog.showModal(), ModalResult::Ok);
    // Were the record still naming the dialog, this would count as focus arriving from another
    // form and raise the counter, as it does in FocusArrivingFromAnotherFormActivates.
    activate(main);
    EXPECT_EQ(Screen::instance()->activeForm(), &main);
    EXPECT_EQ(main.activations, before) << "closing a dialog is no new activation";
}

// A dialog's modal showing ends with a modal result, and only with one: what
// a QDialog takes for "rejected" (Escape, reject(), the result None) leaves
// it up, while the close operation gives Cancel. The dialog hides once the
// windows it disabled are back, so none of them is left to the window manager
// disabled.
TEST_F(FormTest, ADialogsModalShowingEndsOnlyWithAModalResult)
{
    struct Row
    {
        const char *name;
        std::function<void(Dialog &)> act;
        // Whether the act alone finishes the dialog. Where it does not, the test closes the dialog
        // itself, which is why those rows expect Cancel.
        bool ends;
        int result; // what the showing returns; a showing left up is closed
    };
    const Row rows[] = {
        {"Escape",
         [](Dialog &dialog) {
             // Sent straight to the dialog, so the outcome does not depend on which control has
             // the keyboard focus.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&dialog, &escape);
         },
         false, ModalResult::Cancel},
        {"QDialog's reject", [](Dialog &dialog) { dialog.reject(); }, false, ModalResult::Cancel},
        {"the result None", [](Dialog &dialog) { dialog.setModalResult(ModalResult::None); }, false,
         ModalResult::Cancel},
        {"the result Ok", [](Dialog &dialog) { dialog.setModalResult(ModalResult::Ok); }, true,
         ModalResult::Ok},
        {"QDialog's accept", [](Dialog &dialog) { dialog.accept(); }, true, ModalResult::Ok},
        {"the window manager's close", [](Dialog &dialog) { dialog.close(); }, true,
         ModalResult::Cancel},
    };
    CountingForm main;
    main.show();
    activate(main);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Dialog dialog;
        int finishes = 0;
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&] { ++finishes; });
        bool othersBackWhenHidden = false;
        // Samples main at the moment the dialog hides. After showModal() has returned, main is
        // enabled whichever came first, so the order could not be seen there. Declared after the
        // dialog, it is destroyed before it.
        const OnHide hidden(dialog, [&] { othersBackWhenHidden = main.isEnabled(); });
        bool endedByTheAct = false;
        QTimer::singleShot(0, &dialog, [&] {
            row.act(dialog);
            // Read before closeForm(), which ends the showing too and would blur the difference.
            // For Escape, finishes is still 0 here, so the dialog must be up and main disabled;
            // for the result Ok it is already above 0 and the block below is skipped.
            endedByTheAct = finishes > 0;
            if (!endedByTheAct) {
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_FALSE(main.isEnabled()) << "the others came back while it is up";
                dialog.closeForm();
            }
        });
        EXPECT_EQ(dialog.showModal(), row.result);
        EXPECT_EQ(endedByTheAct, row.ends);
        EXPECT_TRUE(othersBackWhenHidden) << "hidden while the others were disabled";
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(main.isEnabled());
    }
}

TEST_F(FormTest, FocusArrivingFromAnotherFormActivates)
{
    CountingForm main, notice;
    main.show();
    activate(main);
    EXPECT_EQ(main.activations, 1);
    notice.show();
    activate(notice);
    EXPECT_EQ(notice.activations, 1);
    // Closing the notice does not hand the record back to main, unlike the end of a modal showing.
    // Main's next activation therefore counts as arriving from another form, and its counter goes
    // from 1 to 2.
    notice.closeForm();
    activate(main);
    EXPECT_EQ(main.activations, 2) << "the record named the notice";
}

TEST_F(FormTest, RecordBecomesNoneWhenItsFormIsDestroyed)
{
    CountingForm main;
    auto *child = new CountingForm;
    child->show();
    activate(*child);
    ASSERT_EQ(Screen::instance()->activeForm(), child);
    int changes = 0;
    // Connected only after the child has become active, so that activation is not counted and a
    // change seen below comes from the deletion.
    QObject::connect(Screen::instance(), &Screen::activeFormChanged, &main, [&] { ++changes; });
    delete child;
    // Checked before events are processed: the record must be cleared by the destruction itself,
    // or it would point to a deleted form. The signal is allowed to come later, with the events.
    EXPECT_EQ(Screen::instance()->activeForm(), nullptr);
    processEvents();
    EXPECT_GE(changes, 1) << "destroying the active form is a change of the active form";
}

TEST_F(FormTest, CloseActionsAndTheCloseQuery)
{
    CountingForm form;
    form.show();
    // The action is still Hide at this point, so only the refused query can keep the form visible.
    // The next step reverses this: the query agrees and the action None keeps the form.
    form.refuseClose = true;
    form.closeForm();
    EXPECT_TRUE(form.isVisible()) << "a refused close query keeps the form";

    form.refuseClose = false;
    form.action = CloseAction::None;
    form.closeForm();
    EXPECT_TRUE(form.isVisible());

    form.action = CloseAction::Hide;
    form.closeForm();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, ErrorsInHandlersReachTheDefaultErrorReport)
{
    app->setTitle("Kelvane");
    // run() catches what the handler throws and returns false. The fixture's recorder takes the
    // resulting box in place of a window, so the test can read its text, caption, icon and
    // buttons.
    const bool ok = Dispatcher::run([] { throw EInOutError(2); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes->boxes().size(), 1);
    const MessageBoxRequest &box = boxes->boxes().first();
    EXPECT_EQ(box.text, "File not found.");
    EXPECT_EQ(box.caption, "Kelvane");
    EXPECT_EQ(box.icon, MessageBoxIcon::Stop);
    EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);

    Dispatcher::run([] { throw EAbort(); });
    EXPECT_EQ(boxes->boxes().size(), 1) << "a silent abort shows nothing";

    // Errors from the C++ library read as the program's own messages.
    struct Row
    {
        const char *what;
        std::function<void()> handler;
        const char *shown;
    };
    // The library's text gains a full stop: "Disk on fire" is shown as "Disk on fire." Both
    // allocation errors give one message; std::bad_array_new_length derives from std::bad_alloc.
    const Row rows[] = {
        {"a library error", [] { throw std::runtime_error("Disk on fire"); }, "Disk on fire."},
        {"memory running out", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"an array too large", [] { throw std::bad_array_new_length(); }, "Out of memory."},
    };
    for (const Row &row : rows) {
        EXPECT_FALSE(Dispatcher::run(row.handler)) << row.what;
        EXPECT_EQ(boxes->texts().last(), row.shown) << row.what;
    }
}

// A window disabled under a real message box: activating it (a click on it,
// the window manager's focus) brings the box forward, and afterwards it is
// active again with the focus in the control that had it, not its first one.
TEST_F(FormTest, DisabledWindowPassesItsActivationOnAndKeepsItsFocusedControl)
{
    CountingForm main;
    auto *central = new QWidget(&main);
    auto *layout = new QVBoxLayout(central);
    auto *first = new QLineEdit(central);
    auto *second = new QLineEdit(central);
    layout->addWidget(first);
    layout->addWidget(second);
    main.setCentralWidget(central);
    main.show();
    activate(main);
    // The focus goes to the second field on purpose: a window that merely focused its first
    // control on return would otherwise pass.
    second->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), second);

    // With the recorder gone, messageBox() opens a real window, which the answerer handles.
    boxes.reset();
    DialogAnswerer answerer;
    bool boxActiveAfterClickOnMain = false;
    answerer.setAnswer([&](QWidget *box) {
        // Runs while the box is up and main is disabled. activate() processes events, so the
        // activation has been passed on by the time the next line reads the active window.
        activate(main);
        boxActiveAfterClickOnMain = QApplication::activeWindow() == box;
        box->close();
    });
    app->messageBox("A message", "A caption");
    processEvents();

    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(boxActiveAfterClickOnMain) << "the disabled window kept the activation";
    EXPECT_EQ(QApplication::activeWindow(), &main);
    EXPECT_EQ(QApplication::focusWidget(), second) << "not the window's first control";
}

// A real message box: as wide as its caption needs in a title bar (a short
// text under a long caption, the error report's short text under the title),
// with a plain OK button, an alert to screen readers whose every part has a
// name.
TEST_F(FormTest, MessageBoxesFitTheirCaptionAndNameTheirParts)
{
    struct Row
    {
        const char *name;
        std::function<void()> show;
    };
    const Row rows[] = {
        {"a long caption over a short text",
         [this] {
             app->messageBox(QStringLiteral("Hi!"),
                             QStringLiteral("GOOD GAME? - COMMENTS FROM EVERY PLAYER"));
         }},
        {"the error report of a short message",
         [this] {
             app->setTitle(QStringLiteral("Kelvane"));
             app->showErrorReport(QStringLiteral("Disk full"));
         }},
    };
    // A desktop whose style puts pictures on dialog buttons (as many do).
    const QString styleBefore = QApplication::style()->name();
    // QApplication takes ownership of the new style and deletes the one it replaces. That is why
    // the old style is remembered by name and created afresh, and not kept as a pointer.
    QApplication::setStyle(new ButtonPicturesStyle);
    // A scope guard, because a failed ASSERT returns from the test early and the style would
    // otherwise stay for the tests that follow.
    const auto restore =
        qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(styleBefore)); });
    boxes.reset();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DialogAnswerer answerer;
        // Filled in by the answerer while the box exists and checked after it has closed.
        // okHasPicture starts as true and role as NoRole, so a value that was not filled in fails
        // its check.
        int width = 0, names = 0, needed = 0;
        bool okHasPicture = true;
        QString okText;
        QAccessible::Role role = QAccessible::NoRole;
        QStringList unnamed;
        answerer.setAnswer([&](QWidget *window) {
            auto *box = qobject_cast<MessageBoxDialog *>(window);
            ASSERT_NE(box, nullptr) << "not the program's message box";
            width = box->width();
            needed = box->captionWidth();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                okHasPicture = !ok->icon().isNull();
                okText = ok->text();
            }
            QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(box);
            role = alert->role();
            for (int i = 0; i < alert->childCount(); ++i) {
                QAccessibleInterface *part = alert->child(i);
                // Invisible parts may lack a name, but they are still counted in names. The later
                // check that names is above 1 keeps a box with no parts from passing as fully
                // named.
                if (part->text(QAccessible::Name).isEmpty() && !part->state().invisible)
                    unnamed << part->object()->metaObject()->className();
                ++names;
            }
            box->close();
        });
        row.show();
        ASSERT_EQ(answerer.answered(), 1);
        EXPECT_GE(width, needed) << "the caption is cut";
        EXPECT_FALSE(okText.isEmpty()) << "no OK button";
        EXPECT_FALSE(okHasPicture) << "OK carries a picture";
        EXPECT_EQ(role, QAccessible::AlertMessage);
        EXPECT_GT(names, 1);
        EXPECT_TRUE(unnamed.isEmpty()) << "unnamed: " << unnamed.join(", ").toStdString();
    }
}

// A layout sets its form's font before it makes the controls: they are made
// with the mapped classic font already, and measure their text with it,
// before the form is ever polished or shown.
TEST_F(FormTest, ControlsAreMadeWithTheMappedClassicFont)
{
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
        GTEST_SKIP() << "MS Sans Serif is installed here";
    struct Row
    {
        const char *layoutFamily;
        const char *controlFamily;
    };
    const Row rows[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"System", "Liberation Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Row &row : rows) {
        CountingForm form;
        // The order matters: the control is made after the font is set and has no font of its own,
        // so it inherits the form's. Nothing is shown and no events are processed before the
        // check, so the mapping must happen within setFont().
        form.setFont(QFont(QString::fromLatin1(row.layoutFamily), 8));
        auto *control = new QLineEdit(&form);
        EXPECT_EQ(control->font().families().value(0), QString::fromLatin1(row.controlFamily))
            << row.layoutFamily;
        EXPECT_EQ(control->font().pointSize(), 8) << row.layoutFamily;
    }
}

// The run shows menus and boxes, which no layout gives a font, in the mapped
// classic font too, and leaves the application font as it found it.
TEST_F(FormTest, TheRunUsesTheMappedClassicFontAndPutsTheOldOneBack)
{
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
        GTEST_SKIP() << "MS Sans Serif is installed here";
    // It has no parent and is given no font, so what it reports comes from the application's
    // fonts.
    const QMenu menu;
    EXPECT_EQ(menu.font().families().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(menu.font().pointSize(), 8);

    // The recorder was built on the application object, so it goes first. Both are made again
    // below in the opposite order, which leaves the fixture as the test found it.
    boxes.reset();
    app.reset();
    EXPECT_NE(QApplication::font().families().value(0), QStringLiteral("Liberation Sans"))
        << "the run's font outlived it";
    app = std::make_unique<Application>();
    boxes = std::make_unique<MessageBoxRecorder>(*app);
}
