// The reminder time field: typing through real key events, pasting, Escape,
// the field check on Enter and on leaving, what assistive technology reads.

#include "classic/dispatcher.h"
#include "core/exceptions.h"
#include "core/localetimesettings.h"
#include "input.h"
#include "reminders/maskedit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A refused focus change puts the focus back at once, but the tests read its report after this
// call, once the posted events have run.
void handlePostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Compared in full with the exception's message and with the reports, so the two spaces after the
// full stop count.
const QString CheckMessage =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes");

// A window with the time field, a button that takes the focus on click, a
// second edit and a tool button that never takes the focus.
class MaskEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time settings and the report handler outlive a test, so TearDown() has to undo both
        // or the next test would inherit them.
        m_saved = LocaleTimeSettings::current();
        // The expected texts are written with ':', so the default settings replace whatever was
        // current.
        LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
        // The handler captures this fixture and must be taken away before the fixture is
        // destroyed.
        Dispatcher::setReport([this](const QString &message) { reports.append(message); });
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        field = new MaskEdit(window.get());
        field->setGeometry(10, 10, 100, 24);
        button = new QPushButton(QStringLiteral("&Ok"), window.get());
        button->setGeometry(10, 40, 80, 24);
        QObject::connect(button, &QPushButton::clicked, window.get(), [this] { ++clicks; });
        other = new QLineEdit(window.get());
        other->setGeometry(10, 70, 100, 24);
        toolButton = new QToolButton(window.get());
        toolButton->setGeometry(10, 100, 24, 24);
        toolButton->setFocusPolicy(Qt::NoFocus);
        QObject::connect(toolButton, &QToolButton::clicked, window.get(), [this] { ++toolClicks; });
        // The window has to be active before the field asks for the focus: in an inactive window
        // setFocus() is merely remembered, and QApplication::focusWidget() would not be the field.
        Input::activate(window.get());
        field->setFocus(Qt::OtherFocusReason);
    }

    void TearDown() override
    {
        // The order matters: the window and its controls go first, events still waiting then run
        // while the handler and the fixture it points to are alive, and the settings are restored
        // when the fixture's field can no longer read them.
        window.reset();
        handlePostedEvents();
        Dispatcher::setReport({});
        LocaleTimeSettings::setCurrent(m_saved);
    }

    void type(const QString &script) { Input::type(script); }

    // A field the user has left incomplete: position 2 unfilled.
    void typeIncompleteTime()
    {
        // The 9 fills position 0, the ':' jumps to position 3, and the rest fills 3, 4 and 6 to 9,
        // which leaves index 1 open. It has to be typed: an assignment would clear the modified
        // flag, and the check passes an unmodified field.
        type(QStringLiteral("9:3000PM"));
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on.
        ASSERT_EQ(field->displayText(), "9_:30:00PM");
    }

    std::unique_ptr<QWidget> window;
    // The controls are children of the window and are deleted with it, so these pointers are good
    // until window.reset().
    MaskEdit *field = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *other = nullptr;
    QToolButton *toolButton = nullptr;
    // Messages passed to the report handler, oldest first; tests that look for a second report
    // either compare the size or clear the list before.
    QStringList reports;
    int clicks = 0;
    int toolClicks = 0;

private:
    LocaleTimeSettings m_saved;
};

} // namespace

TEST_F(MaskEditTest, TypingFollowsTheMaskPositionByPosition)
{
    struct Case
    {
        const char *name;
        const char *assigned; // nullptr: a new field
        const char *script;
        const char *display;
        int cursor;
    };
    // Positions count from 0: digits at 0, 1, 3, 4, 6 and 7, letters at 8 and 9, separators at 2
    // and 5. Filling position 1 or 4 moves the cursor past the separator at once. That explains
    // "10:3000PM": after 10 the cursor is already at 3, so the ':' jumps on to 6, 30 lands in the
    // seconds, 00 is dropped at the letters and PM fills them.
    const Case cases[] = {
        {"digits and letters only, letters to upper case", nullptr, "103000pm", "10:30:00PM", 10},
        {"a typed separator jumps past the next separator", nullptr, "9:3000PM", "9_:30:00PM", 10},
        {"a separator typed at the minutes jumps to the seconds", nullptr, "10:3000PM",
         "10:__:30PM", 10},
        {"letters at digit positions are dropped", nullptr, "a1b0", "10:__:____", 3},
        {"digits at letter positions are dropped", nullptr, "10300012", "10:30:00__", 8},
        {"nothing is typed past the end", nullptr, "103000PMX9", "10:30:00PM", 10},
        {"blanks and punctuation are dropped", nullptr, " 1-0", "10:__:____", 3},
        {"overwrite in the middle", "10:30:00PM", "{Home}{Right}{Right}{Right}5", "10:50:00PM", 4},
        {"typing before a separator goes past it", "10:30:00PM", "{Home}{Right}{Right}4",
         "10:40:00PM", 4},
        {"Delete empties the position under the cursor", "09:30:00PM", "{Home}{Del}", "_9:30:00PM",
         0},
        {"Delete leaves a separator", "09:30:00PM", "{Home}{Right}{Right}{Del}", "09:30:00PM", 2},
        {"Backspace steps over the separators", nullptr, "1030{BS}{BS}{BS}", "1_:__:____", 1},
        {"Backspace at the start does nothing", "10:30:00PM", "{Home}{BS}", "10:30:00PM", 0},
        {"typing over a selection empties it first", "10:30:00PM", "{SelectAll}5", "5_:__:____", 1},
        {"a refused character keeps the selection's content", "10:30:00PM", "{SelectAll}x",
         "10:30:00PM", 10},
        {"Delete empties a selection", "10:30:00PM", "{Home}{ShiftRight}{ShiftRight}{Del}",
         "__:30:00PM", 0},
        {"undo does not bypass the mask", nullptr, "10{Undo}", "10:__:____", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one field, so the empty assignment must also bring the cursor back to the
        // start: the first row leaves it at 10, and the second types from position 0.
        if (c.assigned)
            field->assignText(QString::fromLatin1(c.assigned));
        else
            field->assignText(QString());
        type(QString::fromLatin1(c.script));
        EXPECT_EQ(field->displayText(), QString::fromLatin1(c.display));
        EXPECT_EQ(field->cursorPosition(), c.cursor);
    }
}

TEST_F(MaskEditTest, NewFieldShowsTenUnfilledPositionsAndYieldsBlanks)
{
    // It has no parent and is not shown, so the empty mask does not depend on focus or on a
    // window. The display marks unfilled positions with '_', while the yielded text has blanks in
    // the same places.
    MaskEdit fresh;
    EXPECT_EQ(fresh.displayText(), "__:__:____");
    EXPECT_EQ(fresh.reminderTimeText(), "  :  :    ");
    EXPECT_FALSE(fresh.isModified());
}

TEST_F(MaskEditTest, ModifiedOnlyByTheUser)
{
    EXPECT_FALSE(field->isModified());
    type(QStringLiteral("1"));
    EXPECT_TRUE(field->isModified());
    field->assignText(QStringLiteral("10:30:00PM"));
    EXPECT_FALSE(field->isModified()) << "an assignment clears the flag";
    // The assignment above has just cleared the flag, so it would show either Delete: the first at
    // position 10, past the last character, the second at 2, on the separator.
    type(QStringLiteral("{End}{Del}{Home}{Right}{Right}{Del}"));
    EXPECT_FALSE(field->isModified()) << "Delete past the end or on a separator changes nothing";
    type(QStringLiteral("{Home}"));
    type(QStringLiteral("{Del}"));
    EXPECT_TRUE(field->isModified());
}

TEST_F(MaskEditTest, AssignmentFollowsTheFieldRulesAndNeverFails)
{
    struct Case
    {
        const char *assigned;
        const char *display;
        const char *yielded;
    };
    // The text is split at its first two separators, and each part is set flush right in its 2, 2
    // or 4 positions. A part that is too long keeps its end: in "10:30:00 PM" the last part is "00
    // PM", of which "0 PM" fits and shows as "0_PM". In "9:30 PM" the second part is "30 PM", so
    // PM lands in the minutes. Letters keep their case, and characters are not matched against the
    // mask.
    const Case cases[] = {
        {"10:30:00PM", "10:30:00PM", "10:30:00PM"},
        {"9:30:00PM", "_9:30:00PM", " 9:30:00PM"},
        {"", "__:__:____", "  :  :    "},
        {"  :  :    ", "__:__:____", "  :  :    "},
        {"22:30:00", "22:30:__00", "22:30:  00"},
        {"10:30:00 PM", "10:30:0_PM", "10:30:0 PM"},
        {"7:5:3am", "_7:_5:_3am", " 7: 5: 3am"},
        {"9:30 PM", "_9:PM:____", " 9:PM:    "},
        {"10:30", "10:30:____", "10:30:    "},
        {"123:45:67PM", "23:45:67PM", "23:45:67PM"},
        {"10:30:00PMXYZ", "10:30:MXYZ", "10:30:MXYZ"},
        {"::::::", "__:__:::::", "  :  :::::"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.assigned);
        type(QStringLiteral("1")); // modified before, cleared by the assignment
        field->assignText(QString::fromLatin1(c.assigned));
        EXPECT_EQ(field->displayText(), QString::fromLatin1(c.display));
        EXPECT_EQ(field->reminderTimeText(), QString::fromLatin1(c.yielded));
        EXPECT_FALSE(field->isModified());
    }
}

// A file can give the field what typing never could: it stays where the
// assignment put it, and the user types over it by the typing rules.
TEST_F(MaskEditTest, AnAssignedTextTypingCouldNotGiveStaysAndIsTypedOver)
{
    struct Case
    {
        const char *name;
        QString assigned;
        const char *display;
        const char *script;
        const char *typed;
    };
    // The scripts show that the typing rules govern new characters and leave the old ones alone.
    // In the second row the typed m becomes M while the assigned a stays. In the third, Backspace
    // empties the ':' at 9 and 8 like ordinary content, the 1 is refused at a letter position, and
    // P lands at 8.
    const Case cases[] = {
        {"letters in the minutes", QStringLiteral("9:30 PM"), "_9:PM:____",
         "{Home}{Right}{Right}{Right}x3", "_9:3M:____"},
        {"a lower-case suffix", QStringLiteral("7:5:3am"), "_7:_5:_3am", "{End}{BS}m",
         "_7:_5:_3aM"},
        {"separators in the suffix", QStringLiteral("::::::"), "__:__:::::", "{End}{BS}{BS}1P",
         "__:__:::P_"},
        {"blanks in required places", QStringLiteral("22:30:  00"), "22:30:__00", "{End}{BS}{BS}p",
         "22:30:__P_"},
        {"a control character shows as unfilled", QStringLiteral("\t9:30:00PM"), "_9:30:00PM",
         "{Home}1", "19:30:00PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->assignText(c.assigned);
        EXPECT_EQ(field->displayText(), QString::fromLatin1(c.display));
        // The expected text can be derived from the display because no row assigns a '_' of its
        // own.
        EXPECT_EQ(field->reminderTimeText(), QString::fromLatin1(c.display).replace(u'_', u' '));
        type(QString::fromLatin1(c.script));
        EXPECT_EQ(field->displayText(), QString::fromLatin1(c.typed));
    }
}

TEST_F(MaskEditTest, LayoutTextGoesThroughTheAssignmentAndBaseClassCallsKeepTheMask)
{
    // A layout sets the "text" property.
    field->setProperty("text", QStringLiteral("9:30:00PM"));
    // The 9 flush right shows the route taken: typed, the same text would give "9_:30:00PM".
    EXPECT_EQ(field->displayText(), "_9:30:00PM");
    field->setProperty("text", QStringLiteral("  :  :    "));
    EXPECT_EQ(field->displayText(), "__:__:____");

    // Other code may hold a QLineEdit*: whatever it sets, the field keeps
    // its ten positions and its separators, and yields what it shows.
    const auto asLineEdit = [this] { return static_cast<QLineEdit *>(field); };
    // These QLineEdit functions are not virtual, so a call through the base pointer goes past
    // whatever MaskEdit declares under the same names. The loop pins the shape of the field, not
    // the exact text that each call leaves.
    const std::function<void()> calls[] = {
        [&] { asLineEdit()->setText(QStringLiteral("9:30:00PM")); },
        [&] { asLineEdit()->setText(QStringLiteral("12345678901234")); },
        [&] { asLineEdit()->setText(QStringLiteral("ab:cd")); },
        [&] { asLineEdit()->clear(); },
        [&] { asLineEdit()->insert(QStringLiteral("P")); },
    };
    for (const auto &call : calls) {
        // A full time before each call, so that the separators are not there merely because the
        // field was empty.
        field->assignText(QStringLiteral("10:30:00PM"));
        call();
        const QString shown = field->displayText();
        SCOPED_TRACE(shown.toStdString());
        // Fatal, because the at() calls below need those positions to exist.
        ASSERT_EQ(shown.size(), 10);
        EXPECT_EQ(shown.at(2), u':');
        EXPECT_EQ(shown.at(5), u':');
        EXPECT_EQ(field->reminderTimeText(), QString(shown).replace(u'_', u' '));
    }
}

TEST_F(MaskEditTest, EscapeGoesBackToWhereTheUserEnteredOnlyWhenModified)
{
    // Assigned while the field already has the focus: Escape must come back to this text, not to
    // the empty one the focus found on entering.
    field->assignText(QStringLiteral("10:30:00PM"));
    type(QStringLiteral("{Home}11{End}{BS}"));
    ASSERT_EQ(field->displayText(), "11:30:00P_");
    type(QStringLiteral("{Esc}"));
    EXPECT_EQ(field->displayText(), "10:30:00PM");
    EXPECT_FALSE(field->isModified());

    // Unmodified, Escape is not the field's: it goes on to the window.
    EXPECT_FALSE(Input::pressKey(field, Qt::Key_Escape));
}

TEST_F(MaskEditTest, RestorePointIsWhereTheFocusLastCameInNotWhereACheckSentItBack)
{
    field->assignText(QStringLiteral("10:30:00PM"));
    // Leaving and coming back makes the assigned time the one the focus finds on entry. Nothing
    // has been typed since the assignment, so leaving is not refused.
    other->setFocus(Qt::TabFocusReason);
    field->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("{Home}5{Del}"));
    ASSERT_EQ(field->displayText(), "5_:30:00PM");
    type(QStringLiteral("{Tab}")); // refused: the focus comes back
    // The refused Tab gives the field the focus a second time. If that set a new restore point,
    // Escape would bring back "5_:30:00PM".
    handlePostedEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    type(QStringLiteral("{Esc}"));
    EXPECT_EQ(field->displayText(), "10:30:00PM");
}

TEST_F(MaskEditTest, TabbingInSelectsTheWholeTimeSoThatTypingReplacesIt)
{
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        // The assignment also clears the modified flag. Without that, the second round would start
        // with the incomplete "9_:__:____" of the first, and the field would refuse to let the
        // focus go.
        field->assignText(QStringLiteral("10:30:00PM"));
        other->setFocus(Qt::TabFocusReason);
        field->setFocus(reason);
        EXPECT_EQ(field->selectedText(), "10:30:00PM");
        type(QStringLiteral("9"));
        EXPECT_EQ(field->displayText(), "9_:__:____");
    }
    // A click puts the cursor where it lands instead.
    field->assignText(QStringLiteral("10:30:00PM"));
    other->setFocus(Qt::TabFocusReason);
    // No mouse event is sent; the focus reason alone must keep the text from being selected.
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->hasSelectedText());
}

// The cursor stands where the click lands, on a separator too, whichever
// side it came from; typing there goes on to the next digit.
TEST_F(MaskEditTest, AClickOnASeparatorPutsTheCursorThere)
{
    // The accessible interface tells where a character is drawn, in screen coordinates, which
    // saves the test from measuring the font.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(field)->textInterface();
    ASSERT_NE(text, nullptr);
    for (const char *from : {"{Home}", "{End}"}) {
        SCOPED_TRACE(from);
        field->assignText(QStringLiteral("10:30:00PM"));
        type(QString::fromLatin1(from));
        const QRect separator = text->characterRect(2);
        // One pixel inside the separator's left edge, so that the nearest cursor place is before
        // it, at 2, and not after it, at 3.
        Input::clickAt(field,
                       field->mapFromGlobal(QPoint(separator.left() + 1, separator.center().y())));
        EXPECT_EQ(field->cursorPosition(), 2);
        type(QStringLiteral("5"));
        EXPECT_EQ(field->displayText(), "10:50:00PM");
    }
}

// Escape after a refused check: a time typed afterwards, digits and letters
// only, is the time typed, wherever the check left the cursor.
TEST_F(MaskEditTest, ATimeTypedAfterEscapeIsTheTimeTyped)
{
    struct Case
    {
        const char *name;
        const char *assigned, *edit, *refused, *restored;
    };
    // The failed check leaves the cursor at 1, 9 and 3 in these rows, and typing from there would
    // go wrong. In the first row 103000PM begun at 1 would give "_1:03:00PM"; in the second the
    // digits would be refused at 9 and the P would land there. So Escape has to restore the place
    // to type from as well as the text.
    const Case cases[] = {
        {"a new field, a separator typed too early", "", "9:3000PM", "9_:30:00PM", "__:__:____"},
        {"an assigned time, its last letter deleted", "10:30:00PM", "{End}{BS}", "10:30:00P_",
         "10:30:00PM"},
        {"an assigned time, a minute digit deleted", "10:30:00PM",
         "{Home}{Right}{Right}{Right}{Del}", "10:_0:00PM", "10:30:00PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->assignText(QString::fromLatin1(c.assigned));
        // A round trip of the focus, so that the assigned text becomes the restore point before
        // the edit.
        other->setFocus(Qt::TabFocusReason);
        field->setFocus(Qt::TabFocusReason);
        type(QString::fromLatin1(c.edit));
        ASSERT_EQ(field->displayText(), c.refused);
        type(QStringLiteral("{Tab}"));
        handlePostedEvents();
        ASSERT_EQ(QApplication::focusWidget(), field) << "the check let the focus go";
        type(QStringLiteral("{Esc}"));
        EXPECT_EQ(field->displayText(), c.restored);

        type(QStringLiteral("103000PM"));
        EXPECT_EQ(field->displayText(), "10:30:00PM");
        EXPECT_EQ(field->reminderTimeText(), "10:30:00PM");
        reports.clear();
    }
}

TEST_F(MaskEditTest, FieldCheckNamesTheFirstUnfilledPosition)
{
    struct Case
    {
        const char *display;
        int failing; // -1: passes
    };
    // Position 0 may stay open, which lets a one-digit hour pass. Filled positions are not checked
    // for a sensible time, so "99:99:99ZZ" passes. With several gaps the first one counts:
    // "10:30:__00" fails at 6.
    const Case cases[] = {
        {"10:30:00PM", -1}, {"_9:30:00PM", -1}, {"99:99:99ZZ", -1},
        {"1_:30:00PM", 1},  {"__:__:____", 1},  {"10:3_:00PM", 4},
        {"10:30:_0PM", 6},  {"10:30:00P_", 9},  {"10:30:__00", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.display);
        // The '_' marks are assigned as they stand and count as unfilled, so each row reads like
        // the screen.
        field->assignText(QString::fromLatin1(c.display));
        field->validateEdit(); // unmodified: never fails
        // Stands for a user's edit; without the flag the check would let the incomplete rows
        // through.
        field->setModified(true);
        if (c.failing < 0) {
            EXPECT_NO_THROW(field->validateEdit());
            continue;
        }
        try {
            field->validateEdit();
            // Reached when nothing was thrown. The cursor is still compared below, so such a row
            // reports both failures.
            ADD_FAILURE() << "the check passed";
        } catch (const EEditError &e) {
            EXPECT_EQ(e.message(), CheckMessage);
        }
        EXPECT_EQ(field->cursorPosition(), c.failing);
    }
}

TEST_F(MaskEditTest, EnterRunsTheCheckAndReportsAFailure)
{
    typeIncompleteTime();
    // End puts the cursor at 10, so finding it at 1 afterwards shows that the failed check moved
    // it to the gap.
    type(QStringLiteral("{End}{Enter}"));
    EXPECT_EQ(reports, QStringList{CheckMessage});
    EXPECT_EQ(field->cursorPosition(), 1);

    reports.clear();
    field->assignText(QStringLiteral("9:30:00PM")); // incomplete, but not typed
    type(QStringLiteral("{Enter}"));
    // The 0 at position 0 makes this "09:30:00PM", now modified and complete, so the check runs
    // and passes.
    type(QStringLiteral("{Home}0{Enter}"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(MaskEditTest, LeavingByTabIsRefusedWhileTheCheckFails)
{
    typeIncompleteTime();
    type(QStringLiteral("{Tab}"));
    // Focus and cursor are back before any posted event is handled; the report is looked for after
    // them.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->cursorPosition(), 1);
    handlePostedEvents();
    EXPECT_EQ(reports, QStringList{CheckMessage});

    // The 0 goes into the gap at 1, where the check left the cursor. The returning focus must not
    // select the whole text as a Tab into the field does, or the 0 would replace it all. The hour
    // 90 is accepted, since the check looks for gaps and not for valid times.
    type(QStringLiteral("0{Tab}"));
    handlePostedEvents();
    EXPECT_EQ(field->displayText(), "90:30:00PM");
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(MaskEditTest, AClickOnAButtonOfTheSameWindowIsSwallowedWhileTheCheckFails)
{
    typeIncompleteTime();
    // Qt moves the focus on the press, before the button receives it. Taking the focus back is
    // therefore not enough: the press has to be held back too, or the button would still be
    // clicked.
    Input::click(button);
    EXPECT_EQ(clicks, 0) << "the button was pressed";
    EXPECT_EQ(QApplication::focusWidget(), field);
    handlePostedEvents();
    EXPECT_EQ(reports, QStringList{CheckMessage});

    // Every further try is refused and reported again.
    Input::click(button);
    handlePostedEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(reports.size(), 2);

    // Once the field is complete, the same click goes through.
    type(QStringLiteral("{Home}{Right}0"));
    // The last 0 filled position 1, so the field now lets go. A swallowing state left over from
    // the two refusals would show here as a missing click.
    Input::click(button);
    handlePostedEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(MaskEditTest, ControlsThatTakeNoFocusAndAcceleratorsDoNotRunTheCheck)
{
    typeIncompleteTime();
    // This button's focus policy is Qt::NoFocus, so the field does not lose the focus and has no
    // cause to check.
    Input::click(toolButton);
    EXPECT_EQ(toolClicks, 1);

    // What Qt does for a button's Alt+O: the focus to the button, then the
    // click. The field keeps the focus and nothing is checked.
    button->setFocus(Qt::ShortcutFocusReason);
    handlePostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(field->displayText(), "9_:30:00PM");

    // A label's accelerator moves the focus to its control: that is checked.
    other->setFocus(Qt::ShortcutFocusReason);
    handlePostedEvents();
    // The focus reason is the same as for the button above, yet the outcome differs, so the kind
    // of control that receives the focus has to count as well as the reason.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(reports, QStringList{CheckMessage});
}

TEST_F(MaskEditTest, FocusLeavingForAnotherWindowIsNotChecked)
{
    typeIncompleteTime();
    QWidget second;
    auto *secondEdit = new QLineEdit(&second);
    // Activating the second window takes the focus from a modified, incomplete field, which would
    // be refused within its own window.
    Input::activate(&second);
    secondEdit->setFocus();
    handlePostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), secondEdit);
    EXPECT_TRUE(reports.isEmpty());

    // Coming back and then leaving within the window is checked again.
    Input::activate(window.get());
    // Qt gives a reactivated window its former focus widget back. The field is still incomplete
    // and modified, so the trip has not settled the check.
    ASSERT_EQ(QApplication::focusWidget(), field);
    Input::click(other);
    handlePostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(reports, QStringList{CheckMessage});
}

TEST_F(MaskEditTest, MovingToAnotherMdiChildIsNotChecked)
{
    // Two reminder-like forms in one frame: the check guards its own form only.
    QMdiArea frame;
    // Both forms lie in one top-level window, so window() gives the frame for either edit. Telling
    // them apart by that alone would treat a move between the forms as a move within one.
    // addSubWindow() gives each its own sub-window, and the frame deletes them at the end of the
    // test.
    auto *first = new QWidget;
    auto *mdiField = new MaskEdit(first);
    auto *firstButton = new QPushButton(QStringLiteral("Ok"), first);
    // Moved below the field, since both would otherwise lie at the form's top left corner.
    firstButton->move(0, 30);
    auto *second = new QWidget;
    auto *secondEdit = new QLineEdit(second);
    frame.addSubWindow(first)->show();
    frame.addSubWindow(second)->show();
    Input::activate(&frame);
    // addSubWindow() has made a QMdiSubWindow the form's parent, and that is what the frame can
    // activate.
    frame.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    mdiField->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), mdiField);
    type(QStringLiteral("9:3000PM"));

    secondEdit->setFocus(Qt::MouseFocusReason);
    handlePostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), secondEdit);
    EXPECT_TRUE(reports.isEmpty());

    // Back in the first form, where the time is still incomplete: a click on that form's own
    // button is checked and refused.
    mdiField->setFocus(Qt::MouseFocusReason);
    Input::click(firstButton);
    handlePostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), mdiField);
    EXPECT_EQ(reports, QStringList{CheckMessage});
}

TEST_F(MaskEditTest, AClickAfterARefusedOneIsNotSwallowedOnceTheFieldIsLeftAlone)
{
    // The field passes; a refused Tab earlier must not eat later clicks.
    typeIncompleteTime();
    type(QStringLiteral("{Tab}"));
    handlePostedEvents();
    // Completes the time and clears the flag, so the check has nothing to refuse. A swallow still
    // pending from the Tab would be the one thing left to eat the click.
    field->assignText(QStringLiteral("10:30:00PM"));
    Input::click(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MaskEditTest, PastedTextGoesThroughTheTypingRules)
{
    struct Case
    {
        const char *name;
        const char *clipboard;
        const char *display;
    };
    // Pasting differs from typing in two places. In "10:30:00pm" the ':' after 10 does not jump
    // again, though the cursor is already past the separator; typed, it would go on to the
    // seconds. In " 9:30:00PM" the leading blank holds position 0 open, so a time the field
    // yielded goes back in as it was. Unlike an assignment, a one-digit hour stays flush left, as
    // "9_".
    const Case cases[] = {
        {"a whole time", "10:30:00pm", "10:30:00PM"},
        {"what the field yields", " 9:30:00PM", "_9:30:00PM"},
        {"a one-digit hour", "9:30:00PM", "9_:30:00PM"},
        {"digits only", "103000", "10:30:00__"},
        {"another separator is dropped", "10.30.00PM", "10:30:00PM"},
        {"letters at digit positions are dropped", "ab", "__:__:____"},
        {"too long", "10:30:00PMAM", "10:30:00PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that positions the clipboard text does not reach show as
        // unfilled instead of keeping the previous row's characters.
        field->assignText(QString());
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        type(QStringLiteral("{Home}{Paste}"));
        EXPECT_EQ(field->displayText(), QString::fromLatin1(c.display));
    }
}

TEST_F(MaskEditTest, CutEmptiesTheSelectionAndKeepsItsText)
{
    field->assignText(QStringLiteral("10:30:00PM"));
    type(QStringLiteral("{SelectAll}{Cut}"));
    // The clipboard gets the text with its separators, while the field loses what was typed and
    // keeps its own separators.
    EXPECT_EQ(QApplication::clipboard()->text(), "10:30:00PM");
    EXPECT_EQ(field->displayText(), "__:__:____");
    EXPECT_TRUE(field->isModified());
}

TEST_F(MaskEditTest, CommittedInputMethodTextIsTyped)
{
    // An input method can deliver a whole text in one event with no key presses, so the mask has
    // to be applied here as well: digits step past the separators and pm turns to upper case.
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("103000pm"));
    QApplication::sendEvent(field, &event);
    EXPECT_EQ(field->displayText(), "10:30:00PM");
}

TEST_F(MaskEditTest, TheLocaleSeparatorIsShownTypedAndYielded)
{
    LocaleTimeSettings dots;
    dots.timeSeparator = QLatin1Char('.');
    // The field is already on screen and is not told of the change, yet its next reading must use
    // the new separator. TearDown() restores the saved settings.
    LocaleTimeSettings::setCurrent(dots);
    EXPECT_EQ(field->displayText(), "__.__.____") << "a running field follows a change";
    type(QStringLiteral("9.3000PM"));
    EXPECT_EQ(field->displayText(), "9_.30.00PM");
    EXPECT_EQ(field->reminderTimeText(), "9 .30.00PM");

    // A text written with another separator no longer finds its separators.
    field->assignText(QStringLiteral("10:30:00PM"));
    // With '.' as the separator the text has none, so it is all one part; flush right in the two
    // hour positions, its last two characters, PM, remain.
    EXPECT_EQ(field->displayText(), "PM.__.____");
}

// A screen reader reads the field as a sighted user does: an unfilled mark
// is a blank, the separators and what is typed stand as shown, the cursor,
// the selection and the characters' places are those on the screen.
TEST_F(MaskEditTest, AssistiveTechnologyReadsTheTenPositionsAsShownWithBlanks)
{
    field->setAccessibleName(QStringLiteral("Reminder Time"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Reminder Time");
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().focused);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);

    struct Step
    {
        const char *typed, *read;
        int cursor;
    };
    // Each step goes on from the one before. In the fourth, Backspace passes the unfilled
    // positions 9 and 8, so pm lands there. In the last, the cursor starts at 4: three zeros fill
    // 4, 6 and 7, the fourth is refused at a letter position, and PM is typed over itself.
    const Step steps[] = {
        {"", "  :  :    ", 0},
        {"103", "10:3 :    ", 4},
        {"{Home}{Del}", " 0:3 :    ", 0},
        {"{End}{BS}{BS}pm", " 0:3 :  PM", 10},
        {"{Home}{Right}{Right}{Right}{Right}0000PM", " 0:30:00PM", 10},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        type(QString::fromLatin1(step.typed));
        EXPECT_EQ(text->characterCount(), 10);
        EXPECT_EQ(text->text(0, text->characterCount()), step.read);
        EXPECT_EQ(iface->text(QAccessible::Value), step.read);
        EXPECT_EQ(text->cursorPosition(), step.cursor);
    }
    int start = 0, end = 0;
    // The text is now " 0:30:00PM", so offset 1 is the 0 and offset 0 is the unfilled place, read
    // as a blank and not as '_'.
    EXPECT_EQ(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), "0");
    EXPECT_EQ(text->textAtOffset(0, QAccessible::CharBoundary, &start, &end), " ");

    // The selection as shown, both ways.
    type(QStringLiteral("{Home}{ShiftRight}{ShiftRight}"));
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    // The end is the offset after the last selected character: two steps from 0 select positions 0
    // and 1.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    // Positions 3 and 4, the minutes; the selection set through the interface has to show up in
    // the field itself.
    text->setSelection(0, 3, 5);
    EXPECT_EQ(field->selectedText(), "30");
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);

    // Each position where it is drawn, left to right inside the field.
    const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
    int lastLeft = -1;
    for (int i = 0; i < 10; ++i) {
        const QRect r = text->characterRect(i);
        EXPECT_TRUE(fieldOnScreen.contains(r.center())) << i;
        EXPECT_GT(r.left(), lastLeft) << i;
        lastLeft = r.left();
        // The way back: a point just inside a character's left edge must give that character's own
        // offset, separators included.
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), i);
    }

    // Text written by an assistive technology goes through the assignment.
    iface->editableTextInterface()->replaceText(0, 10, QStringLiteral("9:30:00PM"));
    // The 9 flush right and the cleared flag are the marks of an assignment; typed, the text would
    // begin with "9_" and count as modified.
    EXPECT_EQ(field->displayText(), "_9:30:00PM");
    EXPECT_EQ(text->text(0, 10), " 9:30:00PM");
    EXPECT_FALSE(field->isModified());
}
