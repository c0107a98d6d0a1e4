// The main window: menus, tool bar, status bar, clock and window commands.

#include "classic/hint.h"
#include "classic/menuitem.h"
#include "classic/screen.h"
#include "controls/panelstatusbar.h"
#include "controls/speedbutton.h"
#include "core/localetimesettings.h"
#include "input.h"
#include "io/process.h"
#include "launchrecorder.h"
#include "mainwin/mainform.h"
#include "mainwindowfixture.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "time/timer.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>

namespace {

// Adds two lookups on the fixture's live MainForm to what the tests use: status panel text by
// index and menu actions by object name. The tests drive the window through its own click methods,
// synthetic events and a fake clock, then read the result back from the panels, the menus and the
// reminder windows. Posted work is delivered by processEvents(), so most tests call it between an
// action and its check.
class MainFormTest : public MainWindowFixture
{
protected:
    // Panel 0 holds the clock, 1 the number of armed reminders, 2 the date and 3 the hint of
    // whatever is pointed at.
    QString panel(int index) const { return statusPanelTextOf(*MainForm, index); }
    // Null for a name that is no action; the reminder command test relies on this to tell menu
    // items from controls.
    QAction *item(const char *name) const { return actionOf(*MainForm, name); }
};

// Gives the fixed part of a menu in order, with "-" for a separator. Invisible actions are listed
// too, which is why "Save &As..." and "&Save" turn up after "E&xit" in the File menu.
QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (QAction *a : menu->actions()) {
        // Entries with this property belong to the list of open reminder windows, which changes at
        // run time. A separator can carry it too, so the property is tested before the separator.
        if (a->property("windowListEntry").toBool())
            continue;
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return captions;
}

} // namespace

// States as they stand after the first activation with no reminder window.
TEST_F(MainFormTest, MenuItemsHaveTheirCaptionsHintsAndStates)
{
    // The hint is the whole stored string. The part before "|" is the short text and the part
    // after it goes to the status bar, so "|About Kelvane" has no short part at all.
    struct Row
    {
        const char *name, *menu, *caption, *hint;
        bool visible, enabled;
    };
    const Row rows[] = {
        {"FileNewItem", "File1", "&New", "Create a new file", true, true},
        {"FileOpenItem", "File1", "&Open", "Open an existing file", true, true},
        {"FileCloseItem", "File1", "&Close", "Close current file", true, false},
        {"FileExitItem", "File1", "E&xit", "Exit the application", true, true},
        {"SaveAs1", "File1", "Save &As...", "", false, false},
        {"FileSaveItem", "File1", "&Save", "", false, false},
        {"ShowME1", "Options1", "&Show ME!", "", true, true},
        {"MainOptions1", "Options1", "&Main Options", "", true, true},
        {"WindowCascadeItem", "Window1", "&Cascade", "Arrange windows to overlap", true, false},
        {"WindowTileItem", "Window1", "&Tile", "Arrange windows without overlap", true, false},
        {"WindowArrangeItem", "Window1", "&Arrange Icons",
         "Arrange window icons at bottom of main window", true, false},
        {"WindowMinimizeItem", "Window1", "&Minimize All", "Minimize all windows", true, false},
        {"HelpAboutItem", "Help1", "&About", "|About Kelvane", true, true},
        {"H1", "Help1", "&Help...", "Help On KVNE|KVN Help. If Grayed please goto Main Options",
         true, false},
        {"N2", "Help1", "&Play FREEWARE Game!", "|Play a FREEWARE Game From Orrindale GAMES!", true,
         true},
    };
    for (const Row &row : rows) {
        QAction *a = item(row.name);
        // Stops the test here, because the following checks dereference the action.
        ASSERT_NE(a, nullptr) << row.name;
        EXPECT_EQ(a->text(), row.caption) << row.name;
        EXPECT_EQ(Hint::of(a), row.hint) << row.name;
        EXPECT_EQ(a->isVisible(), row.visible) << row.name;
        // The state is asked of MenuItem, not of the QAction: a greyed item here can still be
        // highlighted and show its hint, as H1 does in the keyboard test.
        EXPECT_EQ(MenuItem::enabled(a), row.enabled) << row.name;
        auto *menu = MainForm->findChild<QMenu *>(row.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().contains(a)) << row.name << " in " << row.menu;
        // N2 alone has a shortcut. The two sides are opposites: for N2 isEmpty() must be false,
        // for the other rows true.
        const bool shortcut = QByteArray(row.name) == "N2";
        EXPECT_EQ(a->shortcut().isEmpty(), !shortcut) << row.name;
    }
    EXPECT_EQ(item("N2")->shortcut(), QKeySequence("Ctrl+G"));

    QStringList titles;
    for (QAction *a : MainForm->findChild<QMenuBar *>("MainMenu1")->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Options", "&Window", "&Help"}));
    EXPECT_EQ(captionsOf(MainForm->findChild<QMenu *>("File1")),
              QStringList({"&New", "&Open", "&Close", "-", "E&xit", "Save &As...", "&Save"}));
    EXPECT_EQ(captionsOf(MainForm->findChild<QMenu *>("Help1")),
              QStringList({"&About", "&Help...", "-", "&Play FREEWARE Game!"}));
    for (const char *name : {"N1", "N3"}) {
        EXPECT_TRUE(item(name)->isSeparator()) << name;
        EXPECT_EQ(item(name)->text(), "")
            << name << ": a separator's text is drawn beside its line";
    }
    EXPECT_EQ(MainForm->windowTitle(), "Kelvane");
}

TEST_F(MainFormTest, ReminderCommandsFollowTheNumberOfReminderWindows)
{
    // SaveBtn is a button on the tool bar and the others are menu actions, so the list needs the
    // mixed lookup below.
    const char *commands[] = {"FileCloseItem",     "SaveAs1",           "FileSaveItem",
                              "SaveBtn",           "WindowCascadeItem", "WindowTileItem",
                              "WindowArrangeItem", "WindowMinimizeItem"};
    // Tries the name as an action first and falls back to a control of that name when there is
    // none.
    auto enabled = [&](const char *name) {
        if (QAction *a = item(name))
            return MenuItem::enabled(a);
        return namedControlOf(*MainForm, name)->isEnabled();
    };
    for (const char *name : commands)
        EXPECT_FALSE(enabled(name)) << name << " with no reminder window";

    // One window comes from the menu command and one from the tool bar button, so both ways of
    // creating a reminder are counted.
    MainForm->FileNewItemClick();
    MainForm->NewBtnClick();
    processEvents();
    EXPECT_EQ(MainForm->reminderWindows().size(), 2);
    for (const char *name : commands)
        EXPECT_TRUE(enabled(name)) << name << " with two reminder windows";

    // Going from two windows to one and then to none shows that the commands depend on whether a
    // window is left, not on a close having happened.
    MainForm->FileCloseItemClick();
    processEvents();
    EXPECT_EQ(MainForm->reminderWindows().size(), 1) << "Close closes only the active one";
    for (const char *name : commands)
        EXPECT_TRUE(enabled(name)) << name << " with one reminder window";

    MainForm->FileCloseItemClick();
    processEvents();
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    for (const char *name : commands)
        EXPECT_FALSE(enabled(name)) << name << " after the last one closed";
}

TEST_F(MainFormTest, WindowMenuListsTheReminderWindows)
{
    MainForm->FileNewItemClick();
    MainForm->FileNewItemClick();
    processEvents();
    auto *menu = MainForm->findChild<QMenu *>("Window1");
    // The list is filled when the menu is about to show, so emitting the signal by hand builds it
    // without opening a popup.
    Q_EMIT menu->aboutToShow();
    QStringList entries;
    for (QAction *a : menu->actions()) {
        // The separator that sets the list apart may carry the same property and has no caption to
        // compare.
        if (a->property("windowListEntry").toBool() && !a->isSeparator())
            entries << a->text();
    }
    EXPECT_EQ(entries, QStringList({"&1 ReminderSet", "&2 ReminderSet"}));

    // Choosing an entry activates that window, restoring it if minimised.
    TMDIChild *first = MainForm->reminderWindows().last();
    // reminderWindows() starts with the most recently focused window, so last() is the one created
    // first, which the menu lists as "&1". Both windows have the same title and only the number
    // tells them apart.
    first->mdiFrame()->showMinimized();
    // Emitted again so that the list is rebuilt with the window now minimised.
    Q_EMIT menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->text() == "&1 ReminderSet")
            a->trigger();
    }
    processEvents();
    EXPECT_EQ(MainForm->activeReminderWindow(), first);
    EXPECT_FALSE(first->mdiFrame()->isMinimized());
}

TEST_F(MainFormTest, MinimizeAllGoesFromTheLeastRecentlyFocused)
{
    for (int i = 0; i < 3; ++i) {
        MainForm->FileNewItemClick();
        // Lets the new window become the active one, so that the title below goes to it and not to
        // the one before.
        processEvents();
        MainForm->activeReminderWindow()->setWindowTitle(QString::number(i + 1));
    }
    // Focus the first one again: order is now 1, 3, 2.
    QList<TMDIChild *> windows = MainForm->reminderWindows();
    ASSERT_EQ(windows.size(), 3);
    // Before this the order is 3, 2, 1, so last() is window 1. Activating it moves it to the front
    // and leaves the others as they were.
    mdiAreaOf(*MainForm)->setActiveSubWindow(windows.last()->mdiFrame());
    processEvents();
    QStringList order;
    for (TMDIChild *w : MainForm->reminderWindows())
        order << w->windowTitle();
    EXPECT_EQ(order, QStringList({"1", "3", "2"}));

    QStringList minimized;
    for (TMDIChild *w : MainForm->reminderWindows()) {
        QObject::connect(w->mdiFrame(), &QMdiSubWindow::windowStateChanged, w,
                         [&minimized, w](Qt::WindowStates old, Qt::WindowStates now) {
                             // Counts only the step into the minimised state. The signal also
                             // comes for other changes, such as a window gaining or losing
                             // activation, and those would add a title twice or in the wrong
                             // place.
                             if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
                                 minimized << w->windowTitle();
                         });
    }
    // No events are run before the check, so the windows have to be minimised within the call
    // itself. The expected order is the focus order 1, 3, 2 read backwards.
    MainForm->WindowMinimizeItemClick();
    EXPECT_EQ(minimized, QStringList({"2", "3", "1"}));
}

TEST_F(MainFormTest, ClockAndDatePanels)
{
    struct Row
    {
        QDateTime at;
        const char *format;
        QChar separator;
        const char *clockText, *dateText;
    };
    // The ":" in the format stands for the locale's separator, so "HH:NN:SS" with '.' gives
    // 21.05.07. The date keeps its slashes and has no leading zeros: 4 March 2000 is 4/3/2000.
    const Row rows[] = {
        {localTime(2000, 1, 1, 21, 5, 7), "HH:NN:SS", ':', "21:05:07", "1/1/2000"},
        {localTime(1999, 12, 31, 9, 5, 7), "HH:NN", ':', "09:05", "31/12/1999"},
        {localTime(2000, 3, 4, 21, 5, 7), "HH:NN:SS", '.', "21.05.07", "4/3/2000"},
        {localTime(2000, 3, 4, 0, 0, 0), "hh:nn:ss", ':', "00:00:00", "4/3/2000"},
    };
    for (const Row &row : rows) {
        LocaleTimeSettings locale;
        locale.timeSeparator = row.separator;
        LocaleTimeSettings::setCurrent(locale);
        Main::TimeDisplayFormat = row.format;
        // Starts one second early so that the tick lands exactly on the row's time. For the
        // midnight row the clock starts at 23:59:59 on 3 March, and the tick has to change the
        // date as well as the time.
        clock->setNow(row.at.addMSecs(-1000));
        clock->advance(1000);
        EXPECT_EQ(panel(0), row.clockText) << row.format;
        EXPECT_EQ(panel(2), row.dateText);
    }
    // The current settings are shared by the whole process, so they are put back for later tests.
    // The loop uses no ASSERT, so this line is reached even when a row fails.
    LocaleTimeSettings::setCurrent(LocaleTimeSettings());
}

// The system's locale shapes the clock and the reminders alike: one time
// separator at both places (":" where the locale writes words or units
// between hours, minutes and seconds), its own AM and PM texts typed into the
// time field, and a reminder due in the second it names.
TEST_F(MainFormTest, RealLocalesGiveTheClockAndTheRemindersOneTimeSeparator)
{
    // typedSuffix is what the user types and shownSuffix what the field then displays. Latin
    // letters come out in capitals even where the locale writes them small: en_GB has "pm" but the
    // field shows "PM". The fi_FI and fr_CA rows type a plain "pm" although the locale's own text
    // is "ip." or "p.m.".
    struct Row
    {
        const char *locale;
        char16_t separator;
        const char16_t *am, *pm, *typedSuffix, *shownSuffix;
    };
    const Row rows[] = {
        {"en_US", u':', u"AM", u"PM", u"pm", u"PM"},
        {"en_GB", u':', u"am", u"pm", u"pm", u"PM"},
        {"de_DE", u':', u"AM", u"PM", u"pm", u"PM"},
        {"fi_FI", u'.', u"ap.", u"ip.", u"pm", u"PM"},
        {"sv_SE", u':', u"fm", u"em", u"em", u"EM"},
        {"ja_JP", u':', u"午前", u"午後", u"午後", u"午後"},
        {"ko_KR", u':', u"오전", u"오후", u"오후", u"오후"},
        {"zh_CN", u':', u"上午", u"下午", u"下午", u"下午"},
        {"fr_CA", u':', u"a.m.", u"p.m.", u"pm", u"PM"},
        {"it_IT", u':', u"AM", u"PM", u"pm", u"PM"},
    };
    // A guard rather than a last line, because the ASSERTs in the loop leave the function at once
    // and the locale must be restored then too.
    const auto restore = qScopeGuard([] { LocaleTimeSettings::setCurrent(LocaleTimeSettings()); });
    Main::TimeDisplayFormat = QStringLiteral("HH:NN:SS");
    // Day offset of the current row. A row runs from 23:15:30 on one day to 22:15:30 on the next,
    // so a step of two lets the next row start later than this one ended: the first ends on 2
    // January, the second starts on 3 January.
    int days = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.locale);
        const QLocale locale(QString::fromLatin1(row.locale));
        // QLocale silently falls back to another locale for a name it does not know, and the
        // checks below would then test the wrong one.
        ASSERT_EQ(locale.name(), QString::fromLatin1(row.locale)) << "Qt does not know the locale";
        const LocaleTimeSettings settings = LocaleTimeSettings::fromLocale(locale);
        const QString sep(QChar(row.separator));
        EXPECT_EQ(settings.timeSeparator, QChar(row.separator));
        EXPECT_EQ(settings.amDesignator, QString::fromUtf16(row.am));
        EXPECT_EQ(settings.pmDesignator, QString::fromUtf16(row.pm));
        LocaleTimeSettings::setCurrent(settings);

        // One tick later the clock reads 23:15:31. The evening hour also shows that the panel
        // stays on 24 hours whatever AM and PM texts the locale has.
        clock->setNow(localTime(2000, 1, 1, 23, 15, 30).addDays(days));
        clock->advance(1000);
        EXPECT_EQ(panel(0), "23" + sep + "15" + sep + "31");

        MainForm->FileNewItemClick();
        TMDIChild *window = MainForm->activeReminderWindow();
        ASSERT_NE(window, nullptr);
        processEvents();
        timeFieldOf(*window)->setFocus(Qt::OtherFocusReason);
        // Only digits and the suffix are typed; the separators in the expected text come from the
        // field itself.
        Input::type(QStringLiteral("101530") + QString::fromUtf16(row.typedSuffix));
        EXPECT_EQ(timeFieldOf(*window)->displayText(),
                  "10" + sep + "15" + sep + "30" + QString::fromUtf16(row.shownSuffix));
        messageFieldOf(*window)->setFocus(Qt::TabFocusReason);
        Input::type(QString::fromLatin1(row.locale));
        // Sets the reminder for 10:15:30 PM. It is already 23:15:31, so that second comes round
        // next on the following day.
        window->BitBtn1Click();

        // 22:15:20.300 plus 9699 ms is 22:15:29.999, one millisecond short of the reminder. The
        // single millisecond after it reaches 22:15:30.000, so a notice that is early or late by
        // less than a second is caught.
        clock->setNow(localTime(2000, 1, 2, 22, 15, 20, 300).addDays(days));
        clock->advance(9699);
        EXPECT_FALSE(Form1->isVisible()) << "shown before its second";
        clock->advance(1);
        EXPECT_TRUE(Form1->isVisible()) << "not shown in its second";
        EXPECT_EQ(memoTextOf(*Form1), QString::fromLatin1(row.locale));
        EXPECT_EQ(panel(0), "22" + sep + "15" + sep + "30");

        // Puts the notice away, since the next row begins by expecting it to be hidden.
        Form1->Button1Click();
        window->closeForm();
        processEvents();
        days += 2;
    }
}

TEST_F(MainFormTest, ClockPanelsStayEmptyUntilTheFirstTick)
{
    TMainForm *fresh = nullptr;
    {
        // The global is kept and put back after the second window is deleted, because the fixture
        // and its helpers go on working with the first one.
        TMainForm *previous = MainForm;
        fresh = new TMainForm;
        EXPECT_EQ(statusPanelTextOf(*fresh, 0), "");
        EXPECT_EQ(statusPanelTextOf(*fresh, 2), "");
        // The first tick comes a full second after the window is made: at 999 ms the panel is
        // still empty, at 1000 ms it is filled.
        clock->advance(999);
        EXPECT_EQ(statusPanelTextOf(*fresh, 0), "");
        clock->advance(1);
        EXPECT_NE(statusPanelTextOf(*fresh, 0), "");
        delete fresh;
        MainForm = previous;
    }
}

TEST_F(MainFormTest, HintsGoToPanelThreeAndTooltipsShowTheShortPart)
{
    struct Row
    {
        const char *control, *tooltip, *status;
    };
    const Row rows[] = {
        {"ExitBtn", "Exit", "Exit Program"},
        {"OpenBtn", "Open", "Open Reminder"},
        {"SaveBtn", "Save", "Save Current Reminder"},
        {"NewBtn", "", ""},
    };
    // The pointer moves over each control: the tracker finds the control
    // under it (disabled ones get no mouse events of their own).
    for (const Row &row : rows) {
        QWidget *control = namedControlOf(*MainForm, row.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->toolTip(), row.tooltip) << row.control;
        // Known text in the panel makes each row prove a change. NewBtn has no hint, so for it
        // "before" must give way to an empty panel.
        app->setHint(QStringLiteral("before"));
        const QPoint global = control->mapToGlobal(control->rect().center());
        QCursor::setPos(global);
        const QPointF local = MainForm->mapFromGlobal(QPointF(global));
        // The event goes to the main window in that window's own coordinates, not to the control.
        // SaveBtn is disabled while no reminder window is open and would not receive it.
        QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(MainForm, &move);
        processEvents();
        EXPECT_EQ(panel(3), row.status) << row.control;
    }
    // The buttons show glyphs and no text, so the accessible name is what a screen reader has.
    // NewBtn needs one even though it has no tooltip.
    EXPECT_EQ(namedControlOf(*MainForm, "NewBtn")->accessibleName(), "New");
    EXPECT_EQ(namedControlOf(*MainForm, "ExitBtn")->accessibleName(), "Exit");

    // The pointer over menu items, the disabled H1 included, then the menu
    // closes.
    auto *help = MainForm->findChild<QMenu *>("Help1");
    help->popup(QPoint(0, 0));
    processEvents();
    // Sends the move straight to the menu at the centre of the item, so the item under the pointer
    // does not depend on where the real cursor is.
    auto pointAt = [&](QMenu *menu, const char *name) {
        const QPointF at = menu->actionGeometry(item(name)).center();
        QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(menu, &move);
    };
    pointAt(help, "H1");
    EXPECT_EQ(panel(3), "KVN Help. If Grayed please goto Main Options");
    pointAt(help, "N2");
    EXPECT_EQ(panel(3), "Play a FREEWARE Game From Orrindale GAMES!");
    pointAt(help, "HelpAboutItem");
    EXPECT_EQ(panel(3), "About Kelvane");
    help->hide();
    EXPECT_EQ(panel(3), "");
    auto *options = MainForm->findChild<QMenu *>("Options1");
    options->popup(QPoint(0, 0));
    processEvents();
    // Fills the panel first, so that an item without a hint has to clear it and not merely leave
    // it empty.
    app->setHint("something");
    pointAt(options, "ShowME1");
    EXPECT_EQ(panel(3), "") << "an item without a hint empties it";
    options->hide();
    // Emitting the menu bar's signal stands in for pointing at the "&File" title, so the hint is
    // checked without opening the menu.
    Q_EMIT MainForm->findChild<QMenuBar *>("MainMenu1")
        ->hovered(MainForm->findChild<QMenu *>("File1")->menuAction());
    EXPECT_EQ(panel(3), "File related commands");
}

TEST_F(MainFormTest, CtrlGReachesTheGameCommand)
{
    // The command's own work, not a counter of ours: the game is started and
    // the comments box follows.
    LaunchRecorder launches(false);
    // Qt offers a key as ShortcutOverride before it sends the KeyPress, and the test sends both in
    // that order. The command may react to only one of them, or the game would start twice.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_G, Qt::ControlModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier);
    QApplication::sendEvent(MainForm, &press);
    QApplication::sendEvent(MainForm, &key);
    EXPECT_EQ(launches.started.size(), 1) << "Ctrl+G starts the game once";
    EXPECT_EQ(boxes->texts(), QStringList{"If you like this game E-Mail ME!"});
}

TEST_F(MainFormTest, ExitButtonStaysRightAlignedAndThePanelsKeepTheirEdges)
{
    // The design width, then a wider and a narrower window, so the edges are checked both when
    // growing and when shrinking.
    for (int width : {435, 700, 300}) {
        MainForm->resize(width, 299);
        processEvents();
        QWidget *exit = namedControlOf(*MainForm, "ExitBtn");
        // Hides the fixture's panel() for the rest of the loop body.
        auto *panel = qobject_cast<QFrame *>(exit->parentWidget());
        ASSERT_NE(panel, nullptr);
        // right() is the last pixel inside the rectangle, hence the 1. In a panel 435 wide with a
        // frame of 1, the button must end at pixel 433.
        EXPECT_EQ(exit->geometry().right(), panel->width() - 1 - panel->frameWidth())
            << "width " << width;
        PanelStatusBar *bar = statusBarOf(*MainForm);
        EXPECT_EQ(bar->height(), 21);
        // The left edges stay at 50, 100 and 200 at each width, so the last panel alone takes up
        // the change.
        EXPECT_EQ(statusPanelOf(*MainForm, 1)->geometry().left(), 50);
        EXPECT_EQ(statusPanelOf(*MainForm, 2)->geometry().left(), 100);
        EXPECT_EQ(statusPanelOf(*MainForm, 3)->geometry().left(), 200);
        EXPECT_GT(statusPanelOf(*MainForm, 3)->geometry().right(), width - 40)
            << "the last panel stretches";
    }
}

TEST_F(MainFormTest, CountPanelStartsAtZero)
{
    // Nothing is armed in a fresh window. The accelerator test sees this panel go to 1 and back.
    EXPECT_EQ(panel(1), "0");
}

TEST_F(MainFormTest, SpeedButtonsShowTheirGlyphsWithOliveTransparent)
{
    struct Row
    {
        const char *button, *glyph;
        int size;
    };
    const Row rows[] = {
        {"OpenBtn", ":/glyphs/open.bmp", 20},
        {"SaveBtn", ":/glyphs/save.bmp", 20},
        {"NewBtn", ":/glyphs/new.bmp", 16},
        {"ExitBtn", ":/glyphs/exit.bmp", 20},
    };
    for (const Row &row : rows) {
        const QImage bitmap(row.glyph);
        ASSERT_FALSE(bitmap.isNull()) << row.glyph;
        // One bitmap holds two square images side by side: the left half for the enabled button,
        // the right half for the disabled one.
        EXPECT_EQ(bitmap.size(), QSize(2 * row.size, row.size)) << "normal and disabled images";
        EXPECT_EQ(bitmap.colorCount(), 16) << row.glyph;
        EXPECT_EQ(bitmap.pixel(0, row.size - 1), qRgb(128, 128, 0))
            << "olive names the transparent colour";

        auto *button = qobject_cast<SpeedButton *>(namedControlOf(*MainForm, row.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << row.button;
        // The index selects the half of the bitmap that belongs to the icon mode. Without a
        // disabled image of its own, QIcon would derive one from the normal image, and the
        // comparison below would fail.
        for (const auto &[mode, index] :
             {std::pair{QIcon::Normal, 0}, std::pair{QIcon::Disabled, 1}}) {
            const QImage shown = button->icon()
                                     .pixmap(QSize(row.size, row.size), mode)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            // The loops read shown by the row's size, so an image of another size must stop the
            // test first.
            ASSERT_EQ(shown.size(), QSize(row.size, row.size)) << row.button;
            // Expected straight from the bitmap's half: olive clear, the rest
            // as drawn.
            int wrong = 0;
            // Differences are counted and reported once per image, as a 20 by 20 glyph could
            // otherwise give 400 messages.
            for (int y = 0; y < row.size; ++y) {
                for (int x = 0; x < row.size; ++x) {
                    // For a glyph of 20, column 3 of the disabled image is column 23 of the
                    // bitmap.
                    const QRgb drawn = bitmap.pixel(index * row.size + x, y);
                    // Olive turns clear anywhere in the image, not only in the corner that names
                    // it, and a clear pixel must be zero in its colour parts too. The other pixels
                    // must be fully opaque.
                    const QRgb expected =
                        drawn == qRgb(128, 128, 0) ? qRgba(0, 0, 0, 0) : (drawn | 0xff000000u);
                    if (shown.pixel(x, y) != expected)
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << row.button << (index ? " disabled" : " normal")
                                << ": pixels unlike the bitmap";
            EXPECT_EQ(qAlpha(shown.pixel(0, row.size - 1)), 0) << row.button;
        }
    }
}

TEST_F(MainFormTest, ReminderAcceleratorsComeBeforeTheMainMenus)
{
    // "&Ok" and the main menu's "&Options" share Alt+O; "&Cancel!" shares
    // Alt+C with no menu but is checked the same way.
    MainForm->FileNewItemClick();
    processEvents();
    TMDIChild *window = MainForm->activeReminderWindow();
    ASSERT_NE(window, nullptr);
    timeFieldOf(*window)->setFocus();
    // Puts something in the field, so that a stray letter from the key presses below would show in
    // its text.
    Input::type(QStringLiteral("9"));
    auto *options = MainForm->findChild<QMenu *>("Options1");

    Input::pressKey(Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    processEvents();
    EXPECT_TRUE(window->armed()) << "Alt+O pressed the window's Ok button";
    EXPECT_FALSE(options->isVisible()) << "the Options menu did not open";
    EXPECT_EQ(panel(1), "1");
    EXPECT_EQ(QApplication::focusWidget(), timeFieldOf(*window)) << "the focus stays in the field";
    EXPECT_EQ(timeFieldOf(*window)->reminderTimeText(), "9 :  :    ") << "no letter was typed";

    // Cancelling disarms the window and the count drops within the key press; no events are run
    // before the checks.
    Input::pressKey(Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
    EXPECT_FALSE(window->armed());
    EXPECT_EQ(panel(1), "0");
}

TEST_F(MainFormTest, KeyboardHighlightsADisabledItemAndShowsItsHint)
{
    // "If Grayed please goto Main Options" is written for the greyed item: the
    // keyboard must be able to reach it, as the mouse can.
    ASSERT_FALSE(MenuItem::enabled(item("H1")));
    auto *help = MainForm->findChild<QMenu *>("Help1");
    Input::pressKey(MainForm, Qt::Key_H, Qt::AltModifier, QStringLiteral("h"));
    processEvents();
    ASSERT_TRUE(help->isVisible()) << "Alt+H opens the Help menu";
    const QString shownAfterDown[] = {
        QStringLiteral("KVN Help. If Grayed please goto Main Options"),
        QStringLiteral("Play a FREEWARE Game From Orrindale GAMES!"),
    };
    // Whether an opened menu already highlights its first item can differ, so Down is pressed only
    // if it does not. Both cases then continue from "&About".
    if (help->activeAction() != item("HelpAboutItem"))
        Input::pressKey(help, Qt::Key_Down);
    EXPECT_EQ(help->activeAction(), item("HelpAboutItem"));
    EXPECT_EQ(panel(3), "About Kelvane");
    // From "&About", the first Down reaches the greyed H1 and the second passes over the separator
    // to N2.
    for (const QString &hint : shownAfterDown) {
        Input::pressKey(help, Qt::Key_Down);
        EXPECT_EQ(panel(3), hint);
    }
    EXPECT_EQ(help->activeAction(), item("N2")) << "the separator is skipped";
    Input::pressKey(help, Qt::Key_Up);
    EXPECT_EQ(help->activeAction(), item("H1"));
    // The keyboard's place shows on the greyed item too.
    const QRect greyed = help->actionGeometry(item("H1"));
    const QImage drawn = help->grab().toImage();
    // Samples the top edge of the item, clear of the caption drawn in the middle, so the pixel is
    // the highlight itself and not a letter.
    EXPECT_EQ(drawn.pixelColor(greyed.center().x(), greyed.top()),
              help->palette().color(QPalette::Active, QPalette::Highlight));
    // The highlight is back on H1, so Return is aimed at the greyed item. It must open no box and
    // leave the menu up.
    Input::pressKey(help, Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(boxes->boxes().isEmpty());
    EXPECT_TRUE(help->isVisible()) << "Enter on a greyed item runs nothing and keeps the menu";
    Input::pressKey(help, Qt::Key_Escape);
    help->close();
    processEvents();
    EXPECT_EQ(panel(3), "") << "closing the menu empties the hint";
}

TEST_F(MainFormTest, ArrangeIconsWrapsRowsInsideTheWorkspace)
{
    MainForm->resize(435, 299); // the design size
    processEvents();
    constexpr int Windows = 5;
    for (int i = 0; i < Windows; ++i) {
        MainForm->FileNewItemClick();
        processEvents();
    }
    MainForm->WindowMinimizeItemClick();
    processEvents();
    MainForm->WindowArrangeItemClick();
    processEvents();

    const QRect area = mdiAreaOf(*MainForm)->viewport()->rect();
    // Creation order makes index 0 the first window, whatever the focus order is after minimising.
    const QList<QMdiSubWindow *> frames =
        mdiAreaOf(*MainForm)->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), Windows);
    // This check and the next fix the premise of the test: two icons fit side by side and three do
    // not. Five icons then make rows of 2, 2 and 1, the three rows expected at the end.
    ASSERT_LT(2 * frames.first()->width(), area.width());
    ASSERT_GT(3 * frames.first()->width(), area.width()) << "the icons need more than one row";
    EXPECT_EQ(frames.first()->geometry().bottomLeft(), area.bottomLeft())
        << "the first icon sits in the bottom-left corner";
    QSet<int> rows;
    for (int i = 0; i < frames.size(); ++i) {
        const QRect icon = frames.at(i)->geometry();
        EXPECT_TRUE(frames.at(i)->isMinimized());
        EXPECT_TRUE(area.contains(icon)) << "icon " << i << " lies inside the workspace";
        // Comparing with earlier icons only tests each pair once.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(icon.intersects(frames.at(j)->geometry())) << i << " over " << j;
        // Icons in one row share their top edge, so the number of different tops is the number of
        // rows.
        rows.insert(icon.top());
    }
    EXPECT_EQ(rows.size(), 3) << "two icons a row, the next rows above the bottom one";
    EXPECT_FALSE(mdiAreaOf(*MainForm)->horizontalScrollBar()->isVisible());
}

TEST_F(MainFormTest, WorkspaceScrollsToAWindowPartlyOutsideIt)
{
    MainForm->resize(435, 299);
    MainForm->FileNewItemClick();
    processEvents();
    QMdiArea *area = mdiAreaOf(*MainForm);
    QMdiSubWindow *frame = MainForm->activeReminderWindow()->mdiFrame();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // Leaves only the window's top-left 60 by 40 pixels inside the viewport, so it sticks out to
    // the right and at the bottom and both scroll bars are needed.
    frame->move(area->viewport()->width() - 60, area->viewport()->height() - 40);
    processEvents();
    ASSERT_TRUE(area->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    processEvents();
    // A subwindow's geometry is relative to the viewport and moves as the area scrolls, so the two
    // rectangles can be compared directly.
    EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()))
        << "scrolled to the end, the whole window shows";

    frame->move(0, 0);
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    processEvents();
    // Setting the scroll bars back to 0 can shift the window by the distance scrolled, so the
    // first move may not hold and the window is placed again.
    frame->move(0, 0);
    processEvents();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "back inside: no scroll bars";
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
}

// The end of the run: the main window goes, and its reminder windows with it,
// one of them closed just before and still to be deleted. The screen
// activates none of them on the way, nor the main window: their handlers
// would run in a window half destroyed. (A sanitizer build also sees the
// closed window's going read nothing the main window has freed.)
TEST_F(MainFormTest, TheEndActivatesNoneOfTheWindowsGoing)
{
    for (int i = 0; i < 3; ++i)
        MainForm->FileNewItemClick();
    processEvents();
    // Collected before the close, so the set includes the window about to be closed. After
    // newRun() these pointers are stale and serve only for comparison; they must not be
    // dereferenced.
    QSet<const QObject *> going = {MainForm};
    for (const TMDIChild *window : MainForm->reminderWindows())
        going.insert(window);
    // No events are run after this, which leaves the closed window waiting for deletion when the
    // run ends.
    MainForm->FileCloseItemClick();

    QList<const QObject *> activated;
    // Context of the connection. It is declared after the list and so destroyed before it, which
    // ends the connection while the list still exists.
    QObject watch;
    Screen *screen = Screen::instance();
    QObject::connect(screen, &Screen::activeFormChanged, &watch,
                     [&] { activated << screen->activeForm(); });
    newRun();
    for (const QObject *form : activated)
        EXPECT_FALSE(going.contains(form)) << "a going window was activated as it went";
}
