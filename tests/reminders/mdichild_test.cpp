// The reminder window: its layout, arming and disarming with the count in the
// status bar, the ticks that fire it every day (late ticks, sleeps, clock
// changes and daylight saving included), its error reports, SAVE and closing.

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>

#include "classic/hint.h"
#include "controls/bitbtn.h"
#include "core/localetimesettings.h"
#include "framestyle.h"
#include "reminderfixture.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "windowcontrols.h"

namespace {

// Drives reminder windows with simulated input and a clock the test moves, then compares the
// notices, report boxes and status-bar panel with expected lists. The timing tests set the clock,
// arm windows, move time on, and read what the fixture gathered in notices, boxes and host. Ticks
// come at one-second steps from the arming, so a window armed at .300 of a second is looked at
// near .300 of the seconds after it. Rows of one table share the clock, the notices and the boxes,
// so a row closes its windows and clears the lists the next row counts.
const QString CheckMessage =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// Expected and recorded moments pass through the same text form here, so a mismatch prints as
// readable dates and a whole day's notices can be compared as one list.
class ReminderWindowTest : public ReminderFixture
{
protected:
    // Milliseconds are dropped on purpose of the comparison: a notice at 22:30:00.300 reads
    // "22:30:00", so a test states the second and not the phase of the tick within it.
    static QString at(const QDateTime &time)
    {
        return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // Keeps the order in which the notices came, so one comparison checks their times, their
    // number and their order together.
    QStringList noticeTimes() const
    {
        QStringList times;
        for (const Notice &n : notices)
            times.append(at(n.at));
        return times;
    }
    // "2000-01-01 22:30:00" style, `days` after the first day.
    static QString day(int days, const char *time)
    {
        // day(1, "22:30:00") gives "2000-01-02 22:30:00". The time is appended as it stands, so it
        // must already have the hh:mm:ss form that at() produces.
        return QDate(2000, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd ")) +
               QLatin1String(time);
    }
};

// An object without an accessibility interface gives an empty name, so a comparison with a real
// name fails with a message instead of dereferencing null.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// Looks only at a window nobody has touched: "&Cancel!" is still disabled and the time field still
// shows its blanks, so the table would not hold for an armed window.
TEST_F(ReminderWindowTest, NewWindowHasTheLayoutsControlsAndFrame)
{
    TMDIChild *window = newWindow();
    EXPECT_EQ(window->windowTitle(), "ReminderSet");
    EXPECT_FALSE(window->armed());

    // A null accessibleName means that the row's name and accessibility state are not checked; the
    // two labels use this, as their text serves as the name of the field below them.
    struct Row
    {
        const char *name;
        QRect geometry;
        const char *caption;
        bool enabled;
        const char *accessibleName;
    };
    // Each QRect holds x, y, width and height in the window's own coordinates. The accessible
    // names of the buttons lack the "&", which only marks the accelerator, while the caption read
    // from the button keeps it.
    const Row rows[] = {
        {"Label1", {12, 6, 158, 32}, "Reminder Time(12 Hour Clock):-", true, nullptr},
        {"MaskEdit1", {47, 42, 85, 24}, "__:__:____", true, "Reminder Time(12 Hour Clock):-"},
        {"BitBtn1", {6, 114, 75, 25}, "&Ok", true, "Ok"},
        {"Edit1", {30, 86, 121, 24}, "", true, "Reminder Message:-"},
        {"Label2", {22, 70, 135, 16}, "Reminder Message:-", true, nullptr},
        {"BitBtn2", {108, 114, 75, 25}, "&Cancel!", false, "Cancel!"},
        {"BitBtn3", {56, 144, 75, 17}, "SAVE", true, "SAVE"},
    };
    for (const Row &row : rows) {
        // The lookup goes by object name, so renaming a control breaks this test even when nothing
        // changes on screen. A missing control ends the test here, before the pointer is used.
        auto *control = window->findChild<QWidget *>(QLatin1String(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // Mapping the control's origin to the window keeps the comparison right for a control
        // nested in a container, whose own geometry() would be relative to that container.
        const QRect placed(control->mapTo(window, QPoint(0, 0)), control->size());
        EXPECT_EQ(placed, row.geometry) << row.name;
        // Stays empty for a control of another class, so a control that is replaced by an
        // unrelated widget fails on its caption. For the time field displayText() includes the
        // mask's blanks, as "__:__:____".
        QString caption;
        if (auto *label = qobject_cast<QLabel *>(control))
            caption = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            caption = button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            caption = edit->displayText();
        EXPECT_EQ(caption, row.caption) << row.name;
        EXPECT_EQ(control->isEnabled(), row.enabled) << row.name;
        if (row.accessibleName) {
            EXPECT_EQ(accessibleName(control), row.accessibleName) << row.name;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
            EXPECT_EQ(iface->state().disabled, !row.enabled) << row.name;
        }
    }
    // The same untouched field has two texts: underscores on screen and spaces in the text that is
    // converted and saved. The spaces reappear in the error reports, so this form matters beyond
    // the layout.
    EXPECT_EQ(timeFieldOf(*window)->reminderTimeText(), "  :  :    ");
    EXPECT_EQ(Hint::of(timeFieldOf(*window)), "USE 12 Hour clock!");
    EXPECT_EQ(timeFieldOf(*window)->toolTip(), "USE 12 Hour clock!");

    // Tab goes through the controls in the layout's order.
    QStringList order;
    // The focus chain is a ring that runs through the whole top-level window. Starting and ending
    // at the time field visits it once, and the ancestor check drops widgets outside this reminder
    // window.
    QWidget *w = timeFieldOf(*window);
    do {
        // Tests the focus policy and not whether the control can take focus now, so the disabled
        // "&Cancel!" still has its place in the order. The labels drop out, since they take no
        // focus by Tab.
        if ((w->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(w))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != timeFieldOf(*window));
    // "&Ok" comes before the message field although it lies lower in the window (y 114 against
    // 86), so the order cannot be derived from the positions.
    EXPECT_EQ(order, QStringList({"MaskEdit1", "BitBtn1", "Edit1", "BitBtn2", "BitBtn3"}));

    // In the workspace: 194 x 185 outside, or larger where this frame's title
    // bar and borders need more around the layout; fixed; no maximize box.
    QMdiSubWindow *frame = window->mdiFrame();
    ASSERT_NE(frame, nullptr);
    // The lower bounds allow a thicker frame, while equal minimum and maximum sizes pin the frame
    // to whatever size it took. Checking for exactly 194 x 185 would tie the test to one style.
    const QSize outer = frame->size();
    EXPECT_GE(outer.width(), 194);
    EXPECT_GE(outer.height(), 185);
    EXPECT_EQ(frame->minimumSize(), outer) << "resizable";
    EXPECT_EQ(frame->maximumSize(), outer) << "resizable";
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(accessibleName(frame), "ReminderSet");
}

// The outer size asked for fits a thin title bar; a thicker one (this style's,
// or a large title font at a high resolution) must not cut off the layout.
TEST_F(ReminderWindowTest, EveryControlShowsWholeWhateverTheFramesTitleBar)
{
    struct Row
    {
        const char *frame;
        int titleBarHeight, borderWidth;
    };
    const Row rows[] = {
        {"this style's frame", 0, 0},
        {"a title bar of 40 px and borders of 6 px", 40, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.frame);
        TMDIChild *window = newWindow();
        QMdiSubWindow *frame = window->mdiFrame();
        ASSERT_NE(frame, nullptr);
        // The style is applied to a frame that already exists, so the frame has to adapt its fixed
        // size afterwards; the events are processed first so that the measurements below see the
        // settled layout.
        FrameStyle style(frame, row.titleBarHeight, row.borderWidth);
        processEvents();

        // The window is a child of the frame, so its geometry and the frame's contentsRect() are
        // in the same coordinates and need no mapping.
        const QRect client = window->geometry();
        EXPECT_TRUE(frame->contentsRect().contains(client))
            << "the window reaches under the frame's borders";
        // The layout reaches 183 across (BitBtn2, 108 + 75) and 161 down (BitBtn3, 144 + 17), so a
        // client area of 186 x 165 holds it with 3 and 4 pixels to spare.
        EXPECT_GE(client.width(), 186);
        EXPECT_GE(client.height(), 165);
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "resizable";
        for (QWidget *control :
             window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The visible region equals the full rectangle only when no parent clips the control
            // and no sibling covers it. A hidden control has an empty region and fails too.
            EXPECT_EQ(control->visibleRegion(), QRegion(control->rect()))
                << control->objectName().toStdString() << " is cut off";
        }
        window->closeForm();
        processEvents();
    }
}

// The frame draws the caption the window has: an empty one empty, and line
// breaks (a file name may hold them) as blanks; the caption keeps them.
TEST_F(ReminderWindowTest, TheFrameDrawsTheCaptionTheWindowHas)
{
    // One window goes through all the steps, and its caption carries over from step to step. The
    // starting caption is checked first, so a later mismatch comes from the SAVE and not from the
    // way the title is read.
    TMDIChild *window = newWindow();
    FrameStyle style(window->mdiFrame());
    EXPECT_TRUE(drawnAs(style.drawnTitle(), "ReminderSet")) << style.drawnTitle().toStdString();

    // caption is what windowTitle() returns and drawn is what the frame paints. They differ only
    // for the line feed, which is painted as a blank.
    struct Step
    {
        const char *what;
        FakeReminderHost::SaveAnswer answer;
        QString fileName, caption, drawn;
    };
    // Cancelling comes first because it clears the caption only while nothing has been saved.
    // "[*]" is in the table because Qt takes it in a window title for the place of the modified
    // mark and would leave it out when drawing.
    const Step steps[] = {
        {"SAVE cancelled with no save in this run", FakeReminderHost::SaveAnswer::Cancel, "", "",
         ""},
        {"saved under a name with a line feed", FakeReminderHost::SaveAnswer::Save,
         "/tmp/two\nlines.QKR", "/tmp/two\nlines.QKR", "/tmp/two lines.QKR"},
        {"saved under a name with a modified mark", FakeReminderHost::SaveAnswer::Save,
         "/tmp/[*].QKR", "/tmp/[*].QKR", "/tmp/[*].QKR"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The answer has to be waiting before the click, since the click asks for it at once.
        host->answerNextSave(step.answer, step.fileName);
        Input::click(saveButtonOf(*window));
        processEvents();
        EXPECT_EQ(window->windowTitle(), step.caption);
        const QString drawn = style.drawnTitle();
        EXPECT_TRUE(drawnAs(drawn, step.drawn)) << drawn.toStdString();
    }
}

// Arms and disarms two windows in an interleaved order, so that a count kept per window, or a
// button acting on the wrong window, shows in the step where it happens.
TEST_F(ReminderWindowTest, OkArmsCancelDisarmsAndPanelOneCountsTheArmedWindows)
{
    TMDIChild *first = newWindow();
    TMDIChild *second = newWindow();
    // Holds a function that finds the button and not the button itself, so one table can name
    // either button of either window. The panel and both armed states are those expected after the
    // step.
    struct Step
    {
        TMDIChild *window;
        BitBtn *(*button)(const QWidget &);
        const char *panel;
        bool firstArmed, secondArmed;
    };
    // The steps build on each other: the count goes 1, 2, 1, 0, 1. The last step arms a window
    // that was disarmed before, which shows that disarming is not final.
    const Step steps[] = {
        {first, &okButtonOf, "1", true, false},     {second, &okButtonOf, "2", true, true},
        {first, &cancelButtonOf, "1", false, true}, {second, &cancelButtonOf, "0", false, false},
        {second, &okButtonOf, "1", false, true},
    };
    for (const Step &step : steps) {
        const QString what = step.button(*step.window)->text() + QStringLiteral(" on ") +
                             (step.window == first ? "the first" : "the second");
        Input::click(step.button(*step.window));
        processEvents();
        EXPECT_EQ(host->panel(1), step.panel) << what.toStdString();
        // The global count and the panel's text are checked against one expected value, so neither
        // can be updated without the other.
        EXPECT_EQ(Main::ActiveReminderCount, QString(step.panel).toInt());
        // Both windows are looked at after each step, including the one not clicked. Exactly one
        // of the two buttons is enabled in each, so a window cannot be armed, and thus counted,
        // twice by mouse.
        for (auto [window, armed] :
             {std::pair{first, step.firstArmed}, std::pair{second, step.secondArmed}}) {
            EXPECT_EQ(window->armed(), armed) << what.toStdString();
            EXPECT_EQ(okButtonOf(*window)->isEnabled(), !armed) << what.toStdString();
            EXPECT_EQ(cancelButtonOf(*window)->isEnabled(), armed) << what.toStdString();
        }
    }
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

// Runs the same arm and disarm pair through four ways of pressing. A new window for each row keeps
// the focus and the field's text of one way from helping the next.
TEST_F(ReminderWindowTest, OkAndCancelArePressedByMouseSpaceEnterOrAccelerator)
{
    struct Row
    {
        const char *how;
        std::function<void(TMDIChild *, BitBtn *)> press;
    };
    const Row rows[] = {
        {"mouse click", [](TMDIChild *, BitBtn *button) { Input::click(button); }},
        {"Space on the focused button",
         [](TMDIChild *, BitBtn *button) {
             button->setFocus(Qt::TabFocusReason);
             Input::pressKey(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         }},
        {"Enter on the focused button",
         [](TMDIChild *, BitBtn *button) {
             button->setFocus(Qt::TabFocusReason);
             Input::pressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
         }},
        {"its accelerator from the time field",
         [](TMDIChild *window, BitBtn *button) {
             // Puts the focus away from the button, so that only the accelerator can have pressed
             // it.
             timeFieldOf(*window)->setFocus(Qt::OtherFocusReason);
             // Takes the letter after the "&", which has to be the first character of the caption:
             // "&Ok" gives O and "&Cancel!" gives C. For these letters the upper-case code equals
             // the Qt key code.
             const int key = button->text().at(1).toUpper().unicode();
             Input::pressKey(key, Qt::AltModifier);
         }},
    };
    for (const Row &row : rows) {
        TMDIChild *window = newWindow();
        // A full time is typed first because leaving the field with a half-typed one runs its
        // check, which would refuse the mouse click and the move of the focus to the button.
        Input::type(QStringLiteral("103000PM"));
        row.press(window, okButtonOf(*window));
        EXPECT_TRUE(window->armed()) << "\"&Ok\" by " << row.how;
        row.press(window, cancelButtonOf(*window));
        EXPECT_FALSE(window->armed()) << "\"&Cancel!\" by " << row.how;
        EXPECT_EQ(host->panel(1), "0") << row.how;
        window->closeForm();
        processEvents();
    }
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

// Follows one window over several days: the first firing, the quiet rest of the day, the second
// firing while minimized, and the silence after disarming.
TEST_F(ReminderWindowTest, FiresInItsSecondAndAgainTheNextDayUntilCancelled)
{
    // Arming at .300 puts the ticks around the due second at 22:29:59.300 and 22:30:00.300. The
    // stops at .999 below therefore lie after one tick and before the next.
    setTimeOfDay(22, 0, 0, 300);
    TMDIChild *window = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Call the bank"));
    ASSERT_EQ(timeFieldOf(*window)->displayText(), "10:30:00PM");
    EXPECT_EQ(host->panel(1), "1");

    advanceTo(localTime(2000, 1, 1, 22, 29, 59, 999));
    EXPECT_TRUE(notices.isEmpty()) << "fired before its second";
    advanceTo(localTime(2000, 1, 1, 22, 30, 0, 999));
    EXPECT_EQ(noticeTimes(), QStringList{day(0, "22:30:00")});
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(memoTextOf(*notice), "Call the bank");
    notice->Button1Click();

    // Nothing more that day; minimized it still fires the next day.
    window->mdiFrame()->showMinimized();
    // Stops just short of the next day's due second, so a second notice on the first day or an
    // early one on the next would be counted here.
    advanceTo(localTime(2000, 1, 2, 22, 29, 59, 999));
    EXPECT_EQ(notices.size(), 1);
    advanceTo(localTime(2000, 1, 2, 22, 30, 1, 0));
    EXPECT_EQ(noticeTimes(), QStringList({day(0, "22:30:00"), day(1, "22:30:00")}));
    EXPECT_TRUE(window->armed());
    EXPECT_EQ(host->panel(1), "1");

    // The clock then runs past 22:30:00 on the third day, when a window still armed would have
    // fired a third time.
    window->BitBtn2Click();
    advanceTo(localTime(2000, 1, 4, 0, 0, 0));
    EXPECT_EQ(notices.size(), 2) << "fired after \"&Cancel!\"";
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

// An armed window whose time does not convert can never fire: every tick
// says so, one report at a time, until the time is mended or the window
// disarmed.
TEST_F(ReminderWindowTest, AnUntouchedTimeIsArmedAndItsErrorReportedAtEveryTickOneReportAtATime)
{
    // The text in quotes is the field's content with spaces for the blanks, so the reports of
    // different failing texts can be told apart.
    const QString untouched = QStringLiteral("'  :  :    ' is not a valid time.");
    setTimeOfDay(10, 0, 0, 300);
    TMDIChild *window = newWindow();
    Input::pressKey(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(window->armed()) << "arming does not look at the time";
    EXPECT_EQ(host->panel(1), "1");

    // While the report is open the ticks go on under it, without another.
    qsizetype reportsWhileOpen = -1;
    // Runs inside the open report. The first run lets five more ticks pass and counts the boxes;
    // later runs return at once, so the reports further down do not move the clock.
    boxes->setWhileOpen([&](const MessageBoxRequest &) {
        if (reportsWhileOpen >= 0)
            return;
        // Set before the clock moves: if a tick did open a second report, the callback for it
        // would return instead of advancing the clock again inside itself.
        reportsWhileOpen = 0;
        clock->advance(5000);
        reportsWhileOpen = boxes->boxes().size();
    });
    // One second reaches the first tick, and the callback adds five more while the report is open.
    // All six ticks together leave one box.
    clock->advance(1000);
    ASSERT_EQ(boxes->boxes().size(), 1);
    const MessageBoxRequest &report = boxes->boxes().first();
    EXPECT_EQ(report.text, untouched);
    EXPECT_EQ(report.caption, "Kelvane");
    EXPECT_EQ(report.icon, MessageBoxIcon::Stop);
    EXPECT_EQ(reportsWhileOpen, 1) << "a second report opened over the first";

    // Dismissed: the next ticks fail and report again, one each, and the
    // window stays armed.
    clock->advance(3000);
    // Four are the first report and one for each of the three ticks since. The ticks that passed
    // under the open report are not made up for.
    EXPECT_EQ(boxes->texts(), QStringList(4, untouched));
    EXPECT_TRUE(window->armed());
    EXPECT_EQ(host->panel(1), "1");

    // "&Cancel!" between two reports ends them.
    Input::pressKey(Qt::Key_C, Qt::AltModifier);
    ASSERT_FALSE(window->armed());
    EXPECT_EQ(host->panel(1), "0");
    // Five seconds without a new box: disarming ends the reports even though the text in the field
    // still does not convert.
    clock->advance(5000);
    EXPECT_EQ(boxes->boxes().size(), 4);

    // Another failing text, armed by the accelerator (the field is half
    // typed): reported at every tick in its own words.
    boxes->clear();
    // One digit leaves "1 :  :    ", which fails like the untouched field but is quoted
    // differently, so the report must come from the current text and not from the earlier failure.
    Input::type(QStringLiteral("1"));
    Input::pressKey(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(window->armed());
    clock->advance(2000);
    EXPECT_EQ(boxes->texts(), QStringList(2, QStringLiteral("'1 :  :    ' is not a valid time.")));

    // Corrected: no more reports, and it fires.
    setTimeOfDay(10, 29, 0, 300);
    boxes->clear();
    // The window stays armed while its time is typed over from the first position. The correction
    // takes effect without pressing "&Ok" again, and it is complete before the next tick looks at
    // the field.
    Input::type(QStringLiteral("{Home}103000AM"));
    advanceTo(localTime(2000, 1, 1, 10, 31, 0));
    EXPECT_TRUE(boxes->boxes().isEmpty()) << boxes->texts().join(u'\n').toStdString();
    EXPECT_EQ(noticeTimes(), QStringList{day(0, "10:30:00")});
}

// The closing happens in the middle of a tick that still has another window to handle, so the tick
// must not depend on the reporting window once its report returns.
TEST_F(ReminderWindowTest, AWindowClosedWhileItsReportIsOpenLeavesTheTicksAlone)
{
    setTimeOfDay(10, 0, 0, 300);
    // A QPointer becomes null when the window is destroyed, which lets the callback and the check
    // below ask whether it is gone without touching freed memory.
    QPointer<TMDIChild> window = newWindow();
    window->BitBtn1Click();
    TMDIChild *other = armedWindow(QStringLiteral("100003AM"), QStringLiteral("Still here"));
    boxes->setWhileOpen([&](const MessageBoxRequest &) {
        // Processing the events inside the callback completes the deletion while the report is
        // still open. The check on the pointer keeps a later report from closing the window again.
        if (window) {
            window->closeForm();
            processEvents();
        }
    });
    clock->advance(1000);
    EXPECT_TRUE(window.isNull()) << "the close did not happen under the report";
    EXPECT_EQ(boxes->boxes().size(), 1);
    EXPECT_EQ(host->panel(1), "1");
    // Runs from 10:00:01 to 10:00:04, over the other window's second, 10:00:03. The unchanged
    // number of boxes shows that the closed window is no longer ticked.
    clock->advance(3000);
    EXPECT_EQ(boxes->boxes().size(), 1);
    EXPECT_EQ(noticeMessages(), QStringList{"Still here"});
    EXPECT_TRUE(other->armed());
}

// Compares two ways to press the same button with the same half-typed time. They differ in whether
// the focus leaves the time field, which is what runs the field's check.
TEST_F(ReminderWindowTest, AltOArmsAnIncompleteTimeButAMouseClickIsRefusedByTheFieldCheck)
{
    setTimeOfDay(21, 0, 0, 300);
    TMDIChild *window = newWindow();
    // The typed colon jumps to the minutes and leaves the second place of the hour blank, giving
    // "9_:30:00PM".
    Input::type(QStringLiteral("9:3000PM"));
    ASSERT_EQ(timeFieldOf(*window)->displayText(), "9_:30:00PM");

    // The click first takes the focus from the time field. The check fails, reports, and puts the
    // focus back, so the button does not act.
    Input::click(okButtonOf(*window));
    processEvents();
    EXPECT_FALSE(window->armed()) << "the click went through the failed check";
    EXPECT_EQ(boxes->texts(), QStringList{CheckMessage});
    EXPECT_EQ(QApplication::focusWidget(), timeFieldOf(*window));
    EXPECT_EQ(Main::ActiveReminderCount, 0);

    // The accelerator leaves the focus where it is, so no check runs and the number of boxes stays
    // at the one from the click.
    Input::pressKey(Qt::Key_O, Qt::AltModifier);
    processEvents();
    EXPECT_TRUE(window->armed());
    EXPECT_EQ(QApplication::focusWidget(), timeFieldOf(*window)) << "the focus moved";
    EXPECT_EQ(boxes->boxes().size(), 1) << "Alt+O ran the field check";
    EXPECT_EQ(host->panel(1), "1");

    // Armed with that time: "9 :30:00PM" is 21:30:00.
    advanceTo(localTime(2000, 1, 1, 21, 31, 0));
    EXPECT_EQ(noticeTimes(), QStringList{day(0, "21:30:00")});
}

// Walks through recovering from a refused check by keyboard alone: Escape gives up the edit, and
// the time typed next replaces it as a whole.
TEST_F(ReminderWindowTest, EscapeAfterARefusedCheckThenTheTimeTypedArmsThatTime)
{
    setTimeOfDay(22, 0, 0, 300);
    TMDIChild *window = newWindow();
    // Tab tries to leave the field with the hour incomplete, so the focus is still in the time
    // field when the next keys are typed.
    Input::type(QStringLiteral("9:3000PM{Tab}"));
    processEvents();
    ASSERT_EQ(boxes->texts(), QStringList{CheckMessage});
    ASSERT_EQ(QApplication::focusWidget(), timeFieldOf(*window));

    // With a full time the same Tab passes the check and reaches "&Ok", the next control in the
    // tab order, so Space then presses that button.
    Input::type(QStringLiteral("{Esc}103000PM{Tab}"));
    processEvents();
    EXPECT_EQ(timeFieldOf(*window)->displayText(), "10:30:00PM");
    ASSERT_EQ(QApplication::focusWidget(), okButtonOf(*window));
    Input::pressKey(Qt::Key_Space);
    ASSERT_TRUE(window->armed());

    advanceTo(localTime(2000, 1, 1, 23, 0, 0));
    EXPECT_EQ(noticeTimes(), QStringList{day(0, "22:30:00")});
    EXPECT_EQ(boxes->boxes().size(), 1);
}

// Arms for 22:30:00, then edits both fields ten minutes later without disarming. Each row expects
// a single notice, so the old second must stay silent as well as the new one fire.
TEST_F(ReminderWindowTest, EditingAnArmedWindowMovesItsSecondAndChangesItsMessageAtOnce)
{
    struct Row
    {
        const char *name, *typedTime, *firesAt;
    };
    const Row rows[] = {
        {"moved later", "103100PM", "22:31:00"},
        {"moved earlier", "102900PM", "22:29:00"},
    };
    // Gives each row a day of its own, so the clock goes forward between rows and the second row
    // does not start with a clock set back.
    int days = 0;
    for (const Row &row : rows) {
        notices.clear();
        setTimeOfDay(22, 0, 0, 300, days);
        TMDIChild *window = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Old"));
        clock->advance(10 * 60 * 1000);
        timeFieldOf(*window)->setFocus(Qt::MouseFocusReason);
        Input::type(QStringLiteral("{Home}") + QLatin1String(row.typedTime));
        // Moving on to the message runs the time field's check, which passes because all the
        // places were typed over.
        messageFieldOf(*window)->setFocus(Qt::MouseFocusReason);
        Input::type(QStringLiteral("{SelectAll}New"));
        // 22:40 lies after the old second and both new ones. The message "New" shows that the text
        // is the one in the field at the firing and not the one at the arming.
        advanceTo(localTime(2000, 1, 1, 22, 40, 0).addDays(days));
        EXPECT_EQ(noticeTimes(), QStringList{day(days, row.firesAt)}) << row.name;
        EXPECT_EQ(noticeMessages(), QStringList{"New"}) << row.name;
        window->closeForm();
        notice->Button1Click();
        processEvents();
        ++days;
    }
}

// Two notices in one second share one notice window, so the second message must be added below the
// first and not replace it.
TEST_F(ReminderWindowTest, TwoWindowsDueInOneSecondBothReachTheNoticeOnTheirOwnLines)
{
    setTimeOfDay(22, 0, 0, 300);
    armedWindow(QStringLiteral("103000PM"), QStringLiteral("Call the bank"));
    armedWindow(QStringLiteral("103000PM"), QStringLiteral("Feed the cat"));
    EXPECT_EQ(host->panel(1), "2");

    advanceTo(localTime(2000, 1, 1, 22, 30, 1));
    EXPECT_EQ(noticeMessages(), QStringList({"Call the bank", "Feed the cat"}))
        << "in the order the ticks were handled";
    EXPECT_EQ(noticeTimes(), QStringList({day(0, "22:30:00"), day(0, "22:30:00")}));
    EXPECT_EQ(memoTextOf(*notice), "Call the bank\nFeed the cat");

    // Dismissed: the next day's messages start afresh.
    notice->Button1Click();
    // The text outlives the dismissal. It is replaced only when the next message arrives, which is
    // why the following day's check finds two lines.
    EXPECT_EQ(memoTextOf(*notice), "Call the bank\nFeed the cat") << "dismissing cleared it";
    advanceTo(localTime(2000, 1, 2, 22, 30, 1));
    // Four notices in all but only two lines in the memo: without the fresh start the memo would
    // hold both days' messages.
    EXPECT_EQ(notices.size(), 4);
    EXPECT_EQ(memoTextOf(*notice), "Call the bank\nFeed the cat");
}

// Windows due in one tick reach the notice in the order they were armed,
// however their seconds were looked up: the window armed first is on top.
TEST_F(ReminderWindowTest, WindowsDueInOneTickReachTheNoticeInTheOrderTheyWereArmed)
{
    struct Row
    {
        const char *name;
        std::function<void(TMDIChild *first)> drive;
    };
    // Hides the fixture's at() within this test: here it builds a moment, taking the clock's
    // current date so that the same rows work on whichever day they run.
    const auto at = [this](int minute, int second) {
        return QDateTime(clock->now().date(), QTime(22, minute, second));
    };
    // In both rows the window armed first had the later second, 22:31:00 against 22:30:00, so
    // ordering by due second would put "Feed the cat" on top. The sleep runs from 22:00:05 to
    // 22:45:05 and leaves both due at the first tick after it.
    const Row rows[] = {
        {"the first one's time edited to the second one's",
         [&](TMDIChild *first) {
             advanceTo(at(0, 5));
             timeFieldOf(*first)->setFocus(Qt::MouseFocusReason);
             Input::type(QStringLiteral("{Home}103000PM"));
             messageFieldOf(*first)->setFocus(Qt::MouseFocusReason);
             advanceTo(at(40, 0));
         }},
        {"a sleep over both seconds",
         [&](TMDIChild *) {
             advanceTo(at(0, 5));
             clock->suspend(45 * 60 * 1000);
             clock->advance(2000);
         }},
    };
    int days = 0;
    for (const Row &row : rows) {
        notices.clear();
        // The days++ hands day 0 to the first row and day 1 to the second, keeping the clock
        // moving forward.
        setTimeOfDay(22, 0, 0, 300, days++);
        TMDIChild *first = armedWindow(QStringLiteral("103100PM"), QStringLiteral("Call the bank"));
        TMDIChild *second = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Feed the cat"));
        row.drive(first);
        EXPECT_EQ(noticeMessages(), QStringList({"Call the bank", "Feed the cat"})) << row.name;
        first->closeForm();
        second->closeForm();
        notice->Button1Click();
        processEvents();
    }
}

// Counts the wake-ups of the clock as well as the notices: three armed windows are served by one
// wake-up a second and not by one each.
TEST_F(ReminderWindowTest, OneWakeUpOfTheProgramsTickSourceTicksEachArmedWindowInTurn)
{
    // Moves exactly to the next wake-up. A negative wait means that none is planned, so it is
    // checked first; the assertion leaves only this lambda, not the test.
    const auto wakeUp = [this] {
        const qint64 wait = clock->untilWakeUp();
        ASSERT_GE(wait, 0) << "armed windows and no wake-up ahead";
        clock->advance(wait);
    };

    // Armed in one second, so their first ticks share one wake-up: the one in
    // which two of them fall due and the one between them fails.
    setTimeOfDay(22, 29, 59, 300);
    armedWindow(QStringLiteral("103000PM"), QStringLiteral("Call the bank"));
    // Armed between the two others with a time that does not convert, so a failure that ended the
    // tick early would keep "Feed the cat" from firing.
    TMDIChild *untouched = newWindow();
    Input::click(okButtonOf(*untouched));
    armedWindow(QStringLiteral("103000PM"), QStringLiteral("Feed the cat"));
    ASSERT_EQ(host->panel(1), "3");
    QStringList shownWhenReported;
    // Records which notices had already come when the report opened. Finding only "Call the bank"
    // proves that the report came between the two notices.
    boxes->setWhileOpen([&](const MessageBoxRequest &) { shownWhenReported = noticeMessages(); });

    const int wakeUpsBefore = clock->wakeUps();
    wakeUp();
    EXPECT_EQ(clock->wakeUps() - wakeUpsBefore, 1);
    EXPECT_EQ(noticeTimes(), QStringList({day(0, "22:30:00"), day(0, "22:30:00")}));
    EXPECT_EQ(noticeMessages(), QStringList({"Call the bank", "Feed the cat"}))
        << "the window after the failing one still ticked";
    EXPECT_EQ(boxes->texts(), QStringList{"'  :  :    ' is not a valid time."});
    EXPECT_EQ(shownWhenReported, QStringList{"Call the bank"})
        << "each window in the order it was armed";

    // Reaches 22:30:01.300, when the two valid windows have nothing due while the failing one
    // reports again.
    wakeUp();
    EXPECT_EQ(notices.size(), 2) << "due in one second only";
    EXPECT_EQ(boxes->boxes().size(), 2) << "a time that does not convert is reported every tick";
    EXPECT_EQ(clock->untilWakeUp(), 1000) << "the next wake-up one second on";

    // Closed: nothing is left to wake the program.
    host->area()->closeAllSubWindows();
    // The closing is complete only after the events are processed, and the planned wake-up is read
    // after that. -1 stands for none.
    processEvents();
    EXPECT_EQ(clock->untilWakeUp(), -1) << "a wake-up with no window armed";
}

// Presses SAVE in an armed window and in an idle one, with each possible answer, and checks what
// is handed over, what the caption becomes and that the arming is left alone.
TEST_F(ReminderWindowTest, SaveFillsTheSlotsTitlesTheWindowAndLeavesItArmed)
{
    setTimeOfDay(22, 0, 0, 300);
    TMDIChild *saved = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Call the bank"));
    TMDIChild *other = newWindow();
    const QString path = QStringLiteral("/home/user/a.QKR");

    struct Step
    {
        const char *what;
        TMDIChild *window;
        FakeReminderHost::SaveAnswer answer;
        QString caption;
        const char *report;
    };
    // The order matters. A cancel gives an empty caption before any save but the last saved name
    // after one, even in the window that did not save, so that name is shared between the windows.
    // A failure leaves the caption as it was.
    const Step steps[] = {
        {"cancelled before any save", other, FakeReminderHost::SaveAnswer::Cancel, "", nullptr},
        {"saved as a", saved, FakeReminderHost::SaveAnswer::Save, path, nullptr},
        {"cancelled after a save", other, FakeReminderHost::SaveAnswer::Cancel, path, nullptr},
        {"failed", saved, FakeReminderHost::SaveAnswer::Fail, "before", "File access denied."},
    };
    for (const Step &step : steps) {
        // A known caption before each step tells "left alone", as after the failure, from "set to
        // the same text again".
        step.window->setWindowTitle(QStringLiteral("before"));
        host->answerNextSave(step.answer, path);
        boxes->clear();
        Input::click(saveButtonOf(*step.window));
        processEvents();
        ASSERT_FALSE(host->saveCalls().isEmpty());
        const FakeReminderHost::SaveCall &call = host->saveCalls().last();
        // Only two windows take part, so this alone picks the expected message and time. The idle
        // window hands over its blanks as they are: saving does not ask for a time that converts.
        const bool isSaved = step.window == saved;
        EXPECT_EQ(call.message, isSaved ? "Call the bank" : "") << step.what;
        EXPECT_EQ(call.time, isSaved ? "10:30:00PM" : "  :  :    ") << step.what;
        // The shared message is filled before the answer matters, so it is checked after the
        // cancelled and the failed saves too.
        EXPECT_EQ(Main::ReminderMessage, call.message) << step.what;
        EXPECT_EQ(step.window->windowTitle(), step.caption) << step.what;
        EXPECT_EQ(boxes->texts(), step.report ? QStringList{step.report} : QStringList())
            << step.what;
        EXPECT_TRUE(saved->armed()) << step.what;
        EXPECT_FALSE(other->armed()) << step.what;
        EXPECT_EQ(host->panel(1), "1") << step.what;
    }
    // Lets the armed window reach its second after all the saves, which shows that its time and
    // message still work and not only that its flag is set.
    advanceTo(localTime(2000, 1, 1, 22, 30, 1));
    EXPECT_EQ(noticeMessages(), QStringList{"Call the bank"});
}

// Closes an armed window and one that was never armed, because only the first may lower the count.
TEST_F(ReminderWindowTest, ClosingAnArmedWindowLowersTheCount)
{
    setTimeOfDay(22, 0, 0, 300);
    QPointer<TMDIChild> closed = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Gone"));
    TMDIChild *kept = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Kept"));
    // Left unarmed so that closing it can be told apart: a count lowered by every closing would
    // drop from 1 to 0 here.
    QPointer<TMDIChild> idle = newWindow();
    EXPECT_EQ(host->panel(1), "2");

    closed->closeForm();
    processEvents();
    EXPECT_TRUE(closed.isNull()) << "a closed reminder window stays";
    EXPECT_EQ(host->panel(1), "1");
    idle->closeForm();
    processEvents();
    EXPECT_TRUE(idle.isNull());
    EXPECT_EQ(host->panel(1), "1") << "closing a disarmed window changed the count";
    EXPECT_EQ(host->area()->subWindowList().size(), 1);

    // Both armed windows had the same second, so a closed window still in the tick's list would
    // have added "Gone".
    advanceTo(localTime(2000, 1, 1, 22, 30, 1));
    EXPECT_EQ(noticeMessages(), QStringList{"Kept"});
    kept->BitBtn2Click();
    EXPECT_EQ(host->panel(1), "0");
}

// The due second is looked for in every second since the last tick, so late,
// doubled and missing ticks change nothing; a clock set back repeats seconds.
TEST_F(ReminderWindowTest, LateDoubledAndMissingTicksFireOnceAndAClockSetBackFiresAgain)
{
    // armedAt fixes the phase of the ticks, and drive bends the clock after the arming. expected
    // lists the seconds in which the notices come, which can be later than the reminder's time.
    struct Row
    {
        const char *name;
        QTime armedAt;
        std::function<void()> drive;
        QStringList expected;
    };
    // After a sleep one notice stands for everything missed: 30 hours from 21:00:00 on the first
    // day end at 03:00:00 on the third and pass 22:30:00 twice, yet one notice is expected. The
    // hour set back differs, since its second is really reached again.
    const Row rows[] = {
        {"ticks 1.5 s late across the due second",
         QTime(22, 29, 59, 800),
         [this] {
             clock->busy(2500); // the tick due at 22:30:00 comes at 22:30:02.300
             clock->advance(60 * 1000);
         },
         {day(0, "22:30:02")}},
        {"two ticks in the due second",
         QTime(22, 29, 59, 20),
         [this] {
             advanceTo(localTime(2000, 1, 1, 22, 30, 0, 20));
             // A clock correction of half a second back: the next tick is in
             // the same second.
             clock->setNow(localTime(2000, 1, 1, 22, 29, 59, 520));
             clock->advance(1000);
             ASSERT_EQ(at(clock->now()), day(0, "22:30:00"));
             clock->advance(60 * 1000);
         },
         {day(0, "22:30:00")}},
        {"a 3-hour sleep across the time, then the next day",
         QTime(21, 0, 0, 500),
         [this] {
             clock->suspend(3 * 3600 * 1000);
             advanceTo(localTime(2000, 1, 2, 23, 0, 0));
         },
         // The first tick after the wake, the whole second after it.
         {day(1, "00:00:01"), day(1, "22:30:00")}},
        {"a 30-hour sleep",
         QTime(21, 0, 0, 500),
         [this] {
             clock->suspend(30 * 3600 * 1000);
             clock->advance(60 * 1000);
         },
         {day(2, "03:00:01")}},
        {"the clock set back by an hour after the due second",
         QTime(22, 29, 0, 500),
         [this] {
             advanceTo(localTime(2000, 1, 1, 22, 31, 0, 500));
             clock->setNow(localTime(2000, 1, 1, 21, 31, 0, 500));
             advanceTo(localTime(2000, 1, 1, 22, 31, 0, 500));
         },
         {day(0, "22:30:00"), day(0, "22:30:00")}},
    };
    for (const Row &row : rows) {
        notices.clear();
        // Returns to the first day for each row, which may set the clock back by more than a day.
        // The row before has closed its window, so nothing armed sees that jump.
        clock->setNow(QDateTime(QDate(2000, 1, 1), row.armedAt));
        TMDIChild *window = armedWindow(QStringLiteral("103000PM"), QStringLiteral("Due"));
        row.drive();
        EXPECT_EQ(noticeTimes(), row.expected) << row.name;
        window->closeForm();
        notice->Button1Click();
        processEvents();
    }
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

// The local clock's daylight-saving jumps: a second skipped in spring is due
// at the first second after the jump; a second that comes twice in autumn is
// due twice.
TEST_F(ReminderWindowTest, DaylightSavingJumpsSkipOrRepeatTheDueSecond)
{
    // Both the value and whether it was set are kept, since a variable set to nothing and one not
    // set at all must be put back differently.
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; without it local times could keep following the zone in
    // use before.
    tzset();
    // The destructor puts the zone back on each way out of the test, including a failed assertion,
    // so the tests after it run in the zone they expect.
    struct Restore
    {
        QByteArray zone;
        bool had;
        ~Restore()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restore{savedZone, hadZone};

    // Adds the offset in hours, 7200 s giving "UTC+2". Without it the two 02:30:00 of the autumn
    // night would read the same and their order could not be checked.
    const auto stamp = [](const QDateTime &t) {
        return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" UTC+") +
               QString::number(t.offsetFromUtc() / 3600);
    };
    // Summer time in Berlin is two hours ahead of UTC. A system without the zone's data would give
    // another offset, and the test stops here with the reason.
    ASSERT_EQ(QDateTime(QDate(2000, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200)
        << "the Europe/Berlin zone is not available";

    struct Row
    {
        const char *name;
        QDateTime from, to;
        QStringList expected;
    };
    // In spring the clock goes from 02:00 to 03:00, so 02:30:00 is missing on 26 March and
    // 03:00:00 takes its place. In autumn it goes from 03:00 back to 02:00. That row starts after
    // 02:30 on the 28th, so its three notices fall on two dates.
    const Row rows[] = {
        {"spring forward",
         QDateTime(QDate(2000, 3, 25), QTime(2, 0, 0, 300)),
         QDateTime(QDate(2000, 3, 27), QTime(3, 0)),
         {"2000-03-25 02:30:00 UTC+1", "2000-03-26 03:00:00 UTC+2", "2000-03-27 02:30:00 UTC+2"}},
        {"fall back",
         QDateTime(QDate(2000, 10, 28), QTime(3, 0, 0, 300)),
         QDateTime(QDate(2000, 10, 30), QTime(3, 0)),
         {"2000-10-29 02:30:00 UTC+2", "2000-10-29 02:30:00 UTC+1", "2000-10-30 02:30:00 UTC+1"}},
    };
    for (const Row &row : rows) {
        notices.clear();
        clock->setNow(row.from);
        TMDIChild *window = armedWindow(QStringLiteral("023000AM"), QStringLiteral("Night"));
        advanceTo(row.to);
        QStringList got;
        for (const Notice &n : notices)
            got << stamp(n.at);
        EXPECT_EQ(got, row.expected) << row.name;
        window->closeForm();
        processEvents();
    }
}

// An armed window is looked at only in its second; whatever moves its second
// or the clock fires it as a window that looked at every second would.
TEST_F(ReminderWindowTest, AWindowLookedUpByItsSecondFiresAsIfItLookedAtEverySecond)
{
    // Home puts the cursor on the first place, so the typed characters replace the whole time. The
    // window stays armed throughout.
    const auto retype = [](TMDIChild *window, const char *typed) {
        timeFieldOf(*window)->setFocus(Qt::MouseFocusReason);
        Input::type(QStringLiteral("{Home}") + QLatin1String(typed));
    };
    struct Row
    {
        const char *name;
        QTime armedAt;
        const char *typedTime;
        std::function<void(TMDIChild *)> drive;
        QStringList expected;
    };
    // A time edited to a second already passed waits for the next day, so that row expects
    // nothing, whereas a clock set forward over the second fires at the next tick: from
    // 22:45:00.500, with ticks at .300, that is 22:45:01. In the locale rows five ticks from
    // 22:30:00.300 to 22:30:05.500 give five reports.
    const Row rows[] = {
        {"the clock set forward across its second",
         QTime(22, 0, 0, 300),
         "103000PM",
         [this](TMDIChild *) {
             advanceTo(localTime(2000, 1, 1, 22, 0, 20, 500));
             clock->setNow(localTime(2000, 1, 1, 22, 45, 0, 500));
             clock->advance(60 * 1000);
         },
         {day(0, "22:45:01")}},
        {"the clock set back across its second",
         QTime(22, 40, 0, 300),
         "103000PM",
         [this](TMDIChild *) {
             advanceTo(localTime(2000, 1, 1, 22, 40, 20, 500));
             clock->setNow(localTime(2000, 1, 1, 22, 29, 50, 500));
             advanceTo(localTime(2000, 1, 1, 22, 31, 0));
         },
         {day(0, "22:30:00")}},
        {"its time edited to a second soon after",
         QTime(22, 0, 0, 300),
         "110000PM",
         [this, retype](TMDIChild *window) {
             advanceTo(localTime(2000, 1, 1, 22, 0, 10, 500));
             retype(window, "100020PM");
             advanceTo(localTime(2000, 1, 1, 22, 2, 0));
         },
         {day(0, "22:00:20")}},
        {"its time edited to a second it slept through",
         QTime(22, 0, 0, 300),
         "110000PM",
         [this, retype](TMDIChild *window) {
             advanceTo(localTime(2000, 1, 1, 22, 0, 30, 500));
             retype(window, "100015PM");
             advanceTo(localTime(2000, 1, 1, 22, 2, 0));
         },
         {}},
        {"a locale change makes its rejected time valid",
         QTime(22, 30, 0, 300),
         "103030XM",
         [this](TMDIChild *) {
             advanceTo(localTime(2000, 1, 1, 22, 30, 5, 500));
             // Reported at every tick since the arming.
             ASSERT_EQ(boxes->texts(),
                       QStringList(5, QStringLiteral("'10:30:30XM' is not a valid time.")));
             // With "XM" as the afternoon mark, "10:30:30XM" converts to 22:30:30. The default
             // settings are put back at the end of the row, because the setting is shared by the
             // whole program.
             LocaleTimeSettings withX;
             withX.pmDesignator = QStringLiteral("XM");
             LocaleTimeSettings::setCurrent(withX);
             advanceTo(localTime(2000, 1, 1, 22, 32, 0));
             EXPECT_EQ(boxes->boxes().size(), 5) << "reported after the time became valid";
             LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
         },
         {day(0, "22:30:30")}},
        // Its second was known already: the change must make it read anew.
        {"a locale change makes its valid time rejected",
         QTime(22, 30, 0, 300),
         "103030XM",
         [this](TMDIChild *) {
             // Changed after the arming but before the first tick, so the time converts from the
             // start. The boxes are cleared to drop the reports left by the row before.
             LocaleTimeSettings withX;
             withX.pmDesignator = QStringLiteral("XM");
             LocaleTimeSettings::setCurrent(withX);
             boxes->clear();
             advanceTo(localTime(2000, 1, 1, 22, 30, 5, 500));
             ASSERT_TRUE(boxes->boxes().isEmpty()) << "a valid time reported";
             LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
             advanceTo(localTime(2000, 1, 1, 22, 30, 10, 500));
             EXPECT_EQ(boxes->texts(),
                       QStringList(5, QStringLiteral("'10:30:30XM' is not a valid time.")))
                 << "not reported at every tick after the change";
             advanceTo(localTime(2000, 1, 1, 22, 31, 0));
         },
         {}},
    };
    // The boxes are not cleared between rows, so the first locale row's count of five also proves
    // that the rows above it reported nothing.
    for (const Row &row : rows) {
        notices.clear();
        clock->setNow(QDateTime(QDate(2000, 1, 1), row.armedAt));
        TMDIChild *window = armedWindow(QString::fromLatin1(row.typedTime), QStringLiteral("Due"));
        row.drive(window);
        EXPECT_EQ(noticeTimes(), row.expected) << row.name;
        window->closeForm();
        notice->Button1Click();
        processEvents();
    }
}

// A change of the local zone (the user travels, or sets another zone) reaches
// every armed window in the next second: the time is read by the new zone's
// rules from then on, and the seconds before the change are neither passed
// over nor looked at again.
TEST_F(ReminderWindowTest, AZoneChangeReachesTheArmedWindowsInTheNextSecond)
{
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // Changing the variable is not enough: tzset() makes the C library take the new zone over.
    const auto useZone = [](const char *zone) {
        qputenv("TZ", zone);
        tzset();
    };
    // Runs at each exit from the test, a failed assertion included, and so keeps the last row's
    // zone from reaching other tests.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", savedZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // Armed at 10:00 UTC (11:00 in Berlin, winter), the zone changed 20 s
    // later.
    struct Row
    {
        const char *name;
        const char *from, *to;
        QStringList expected;
    };
    // Eastward the wall clock goes from 10:00:20 to 11:00:20, and the window for 10:00:30 stays
    // silent: unlike a clock set forward, the hour between was not missed. Westward it goes from
    // 11:00:20 to 10:00:20, and 11:00:10 is not repeated within the 30 seconds left.
    const Row rows[] = {
        {"east, to Berlin",
         "UTC",
         "Europe/Berlin",
         {day(0, "10:00:10 100010AM"), day(0, "11:00:30 110030AM")}},
        {"west, from Berlin",
         "Europe/Berlin",
         "UTC",
         {day(0, "11:00:10 110010AM"), day(0, "10:00:30 100030AM")}},
    };
    for (const Row &row : rows) {
        notices.clear();
        useZone(row.from);
        // Names one instant, 10:00 UTC, and shows it in the zone just set, so both rows start at
        // the same moment with different wall times.
        clock->setNow(QDateTime::fromSecsSinceEpoch(
            QDateTime(QDate(2000, 1, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch()));
        const QTime armedAt = clock->now().time();
        QList<TMDIChild *> windows;
        // Due 10 s after arming (before the change), and at 10:00:30 and
        // 11:00:30, one of which comes 10 s after the change.
        for (const char *typed : {"", "100030AM", "110030AM"}) {
            // The computed time is ten seconds after the arming in the row's first zone: 10:00:00
            // gives "100010AM" and 11:00:00 gives "110010AM". With AP in the format the hours are
            // written in 12-hour form, as the field takes them.
            const QString time = *typed ? QString::fromLatin1(typed)
                                        : armedAt.addSecs(10).toString(QStringLiteral("hhmmssAP"));
            // The time doubles as the message, so a notice tells which window it came from.
            windows << armedWindow(time, time);
        }
        clock->advance(20 * 1000);
        useZone(row.to);
        // Makes sure that the zone really changed the wall clock; otherwise the second half of the
        // row would test nothing.
        ASSERT_NE(clock->now().time().hour(), armedAt.hour()) << row.to << " is missing";
        clock->advance(30 * 1000);
        // When each notice came, and whose it was (each message is its time).
        QStringList got;
        for (const Notice &n : notices)
            got << at(n.at) + QLatin1Char(' ') + n.message;
        EXPECT_EQ(got, row.expected) << row.name;
        for (TMDIChild *window : windows)
            window->closeForm();
        notice->Button1Click();
        processEvents();
    }
}

// A week of 50 armed windows at random seconds: every one fires exactly once a
// day, in its second.
TEST_F(ReminderWindowTest, FiftyWindowsOverAWeekFireOnceADayEach)
{
    constexpr int Windows = 50;
    constexpr int Days = 7;
    // A fixed seed gives the same due seconds on each run with the same library, so a failure can
    // be repeated.
    std::mt19937 random(20000101);
    // Leaves out second 0. The clock starts at 00:00:00.250 and the first tick comes a second
    // later, so a window due at midnight would miss the first day and fire at the end of the last
    // one.
    std::uniform_int_distribution<int> secondOfDay(1, 24 * 3600 - 1);

    clock->setNow(localTime(2000, 1, 1, 0, 0, 0, 250));
    QList<int> dueSeconds;
    for (int i = 0; i < Windows; ++i) {
        const int s = secondOfDay(random);
        dueSeconds << s;
        const int hour = s / 3600;
        const QTime time(hour, s / 60 % 60, s % 60);
        // Midnight and noon are both written as 12. Second 81000 is 22:30:00 and is typed
        // "103000PM"; second 59 is 00:00:59 and is typed "120059AM".
        const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        const QString typed = QStringLiteral("%1%2%3")
                                  .arg(hour12, 2, 10, QLatin1Char('0'))
                                  .arg(time.toString(QStringLiteral("mmss")))
                                  .arg(hour < 12 ? "AM" : "PM");
        armedWindow(typed, QStringLiteral("R%1").arg(i));
    }
    ASSERT_EQ(host->panel(1), QString::number(Windows));

    QStringList expected;
    for (int d = 0; d < Days; ++d) {
        // Pairs each due second with the window's number, in the order of arming, so that the
        // number survives the sorting and can be written into the expected message.
        QList<std::pair<int, int>> ofDay;
        for (int i = 0; i < Windows; ++i)
            ofDay << std::pair{dueSeconds[i], i};
        // Two windows may have drawn the same second. The stable sort then leaves them in the
        // order they were armed, which is the order in which one tick serves them.
        std::stable_sort(ofDay.begin(), ofDay.end(),
                         [](auto a, auto b) { return a.first < b.first; });
        for (auto [s, i] : ofDay)
            expected << day(d, qPrintable(QTime(0, 0).addSecs(s).toString("hh:mm:ss"))) +
                            QStringLiteral(" R%1").arg(i);
    }

    // Goes on one day at a time and dismisses the notice just after each midnight, so each day's
    // messages start afresh.
    for (int d = 1; d <= Days; ++d) {
        advanceTo(localTime(2000, 1, 1, 0, 0, 0, 250).addDays(d));
        notice->Button1Click();
    }
    QStringList got;
    for (const Notice &n : notices)
        got << at(n.at) + QLatin1Char(' ') + n.message;
    // 50 windows over 7 days make 350 notices. The number is checked apart from the list, so a
    // missing or doubled notice is told at once from one at the wrong second.
    EXPECT_EQ(got.size(), Windows * Days);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(boxes->boxes().isEmpty());
}
