// The workspace of the main window and the frames of the reminder windows in
// it, driven as the user drives them: title bar buttons, dragging, the system
// menu, the keyboard, the Window menu's commands.

#include "controls/bitbtn.h"
#include "dialoganswerer.h"
#include "framestyle.h"
#include "input.h"
#include "mainwin/mainform.h"
#include "mainwindowfixture.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStyleOptionTitleBar>

#include <functional>

namespace {

class WorkspaceTest : public MainWindowFixture
{
protected:
    // The base fixture has to run first, because it creates and activates the MainForm that is
    // resized here.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A fixed size gives the tests a known amount of room, on which dragging to fixed
        // positions, lining up icons and tiling five windows without overlap depend.
        MainForm->resize(640, 480);
        processEvents();
    }

    // Closing comes before the base teardown because closeAll reaches the workspace through
    // MainForm.
    void TearDown() override
    {
        closeAll();
        MainWindowFixture::TearDown();
    }

    static QMdiArea *workspace() { return mdiAreaOf(*MainForm); }

    static void closeAll()
    {
        workspace()->closeAllSubWindows();
        // Running the events lets the closing finish; the title bar button test relies on the
        // windows being freed by the time this returns.
        processEvents();
    }

    // A new reminder window by File > New, captioned so tests can tell them apart.
    static TMDIChild *newWindow(const QString &caption)
    {
        actionOf(*MainForm, "FileNewItem")->trigger();
        processEvents();
        TMDIChild *window = MainForm->activeReminderWindow();
        window->setWindowTitle(caption);
        return window;
    }

    // Captions count from 1 while list positions count from 0, so windows.at(1) is captioned "2".
    // The last one created is the active one on return.
    static QList<TMDIChild *> newWindows(int count)
    {
        QList<TMDIChild *> windows;
        for (int i = 0; i < count; ++i)
            windows << newWindow(QString::number(i + 1));
        return windows;
    }

    // With no active window it returns "(none)", so a comparison fails with readable text instead
    // of dereferencing null.
    static std::string activeCaption()
    {
        TMDIChild *active = MainForm->activeReminderWindow();
        return active ? active->windowTitle().toStdString() : "(none)";
    }

    // Keeps the order reminderWindows gives, which the tests expect to be by most recent focus and
    // not by creation.
    static QStringList listOrder()
    {
        QStringList captions;
        for (TMDIChild *window : MainForm->reminderWindows())
            captions << window->windowTitle();
        return captions;
    }

    // The middle of one part of a frame's title bar, where the frame draws it.
    static QPoint titleBarPoint(QMdiSubWindow *frame, QStyle::SubControl part)
    {
        FrameStyle style(frame);
        const QRect rect = style.drawnPart(part);
        // A fatal assertion cannot be used in a function that returns a value, so an undrawn part
        // is recorded as a failure and the function still returns a point.
        EXPECT_TRUE(rect.isValid()) << "the title bar has no such part";
        return rect.center();
    }

    // The pointer comes to the part first: the frame presses what it hovers.
    static void clickTitleBar(QMdiSubWindow *frame, QStyle::SubControl part)
    {
        const QPoint at = titleBarPoint(frame, part);
        Input::moveTo(frame, at);
        Input::clickAt(frame, at);
    }

    static QAction *systemMenuItem(QMdiSubWindow *frame, const QString &text)
    {
        for (QAction *item : frame->systemMenu()->actions()) {
            // Mnemonic ampersands are dropped before comparing, so "Mi&nimize" would match
            // "Minimize". text() returns a copy, so the menu itself keeps its mnemonics.
            if (item->text().remove(QLatin1Char('&')) == text)
                return item;
        }
        ADD_FAILURE() << "no system menu item " << text.toStdString();
        return nullptr;
    }

    // The Window menu as it opens: its entries after the commands.
    static QMenu *openWindowMenu()
    {
        auto *menu = MainForm->findChild<QMenu *>("Window1");
        // Emitting the signal by hand runs the handlers for the menu's opening without putting a
        // popup on the screen that would take the keyboard and pointer.
        Q_EMIT menu->aboutToShow();
        return menu;
    }

    static QStringList windowListEntries()
    {
        QStringList entries;
        for (QAction *item : openWindowMenu()->actions()) {
            // Commands lack the property, and a missing property reads as false, so they drop out.
            // Separators are skipped even when they carry it.
            if (item->property("windowListEntry").toBool() && !item->isSeparator())
                entries << item->text();
        }
        return entries;
    }

    // Unlike systemMenuItem, this compares the text with its ampersand, so callers pass "&1
    // minimised" and the number is checked too. The first match is triggered and the search ends
    // there.
    static void chooseFromWindowMenu(const QString &text)
    {
        for (QAction *entry : openWindowMenu()->actions()) {
            if (entry->text() == text) {
                entry->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no Window menu entry " << text.toStdString();
    }
};

} // namespace

TEST_F(WorkspaceTest, TitleBarButtonsAndSystemMenuMinimiseAndClose)
{
    struct Row
    {
        const char *what;
        std::function<void(QMdiSubWindow *)> press;
        bool minimised, closed;
    };
    const Row rows[] = {
        {"the minimise button",
         [](QMdiSubWindow *f) { clickTitleBar(f, QStyle::SC_TitleBarMinButton); }, true, false},
        {"the close button",
         [](QMdiSubWindow *f) { clickTitleBar(f, QStyle::SC_TitleBarCloseButton); }, false, true},
        {"the system menu's Minimize",
         [](QMdiSubWindow *f) { systemMenuItem(f, "Minimize")->trigger(); }, true, false},
        {"the system menu's Close", [](QMdiSubWindow *f) { systemMenuItem(f, "Close")->trigger(); },
         false, true},
        {"Ctrl+F4", [](QMdiSubWindow *) { Input::pressKey(Qt::Key_F4, Qt::ControlModifier); },
         false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QPointer<TMDIChild> other = newWindow("other");
        QPointer<TMDIChild> window = newWindow("pressed");
        QMdiSubWindow *frame = window->mdiFrame();
        row.press(frame);
        processEvents();
        EXPECT_EQ(window.isNull(), row.closed) << "closed";
        if (window) {
            EXPECT_EQ(frame->isMinimized(), row.minimised);
            EXPECT_EQ(window->isVisible(), !row.minimised) << "the window shows in its frame";
        } else {
            EXPECT_EQ(activeCaption(), "other") << "the other window takes over";
        }
        EXPECT_EQ(MainForm->reminderWindows().size(), row.closed ? 1 : 2);
        closeAll();
        EXPECT_TRUE(other.isNull()) << "closed as it asked: freed";
        EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    }
}

// The system menu opens from the keyboard too (Alt+-), and Enter on an active
// minimised window brings it back.
TEST_F(WorkspaceTest, KeysOpenTheSystemMenuAndRestoreAMinimisedWindow)
{
    TMDIChild *window = newWindow("keys");
    QMdiSubWindow *frame = window->mdiFrame();
    QMenu *menu = frame->systemMenu();
    ASSERT_NE(menu, nullptr);
    // The menu must start hidden, or finding it visible after the key would prove nothing.
    ASSERT_FALSE(menu->isVisible());
    Input::pressKey(Qt::Key_Minus, Qt::AltModifier);
    processEvents();
    EXPECT_TRUE(menu->isVisible()) << "Alt+- opened no system menu";
    // An open popup takes the keyboard, so it is put away before the Enter key is tried below.
    menu->hide();
    processEvents();

    systemMenuItem(frame, "Minimize")->trigger();
    processEvents();
    ASSERT_TRUE(frame->isMinimized());
    // Minimising must leave the window active, because Enter is expected to restore the active
    // one.
    ASSERT_EQ(activeCaption(), "keys");
    // The window's own controls are hidden now, so the key goes to whichever widget holds the
    // focus.
    Input::pressKey(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    EXPECT_FALSE(frame->isMinimized()) << "Enter left the active window minimised";
    EXPECT_TRUE(window->isVisible());
}

// The system menu of a reminder window, which cannot be sized, offers no Size
// and, as ever in the workspace, no Stay on Top: in no state of the window.
TEST_F(WorkspaceTest, TheSystemMenuOffersNoSizeAndNoStayOnTop)
{
    struct Row
    {
        const char *state;
        std::function<void(QMdiSubWindow *)> enter;
    };
    const Row rows[] = {
        {"new", [](QMdiSubWindow *) {}},
        {"minimised", [](QMdiSubWindow *f) { f->showMinimized(); }},
        {"restored", [](QMdiSubWindow *f) { f->showNormal(); }},
    };
    QMdiSubWindow *frame = newWindow("fixed")->mdiFrame();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        row.enter(frame);
        processEvents();
        QStringList offered;
        for (QAction *item : frame->systemMenu()->actions()) {
            if (item->isVisible() && !item->isSeparator())
                offered << item->text().remove(QLatin1Char('&'));
        }
        const std::string menu = offered.join(", ").toStdString();
        EXPECT_FALSE(offered.contains("Size")) << menu;
        EXPECT_FALSE(offered.contains("Stay on Top")) << menu;
        for (const char *kept : {"Restore", "Minimize", "Close"})
            EXPECT_TRUE(offered.contains(kept)) << menu;
    }
}

TEST_F(WorkspaceTest, AMinimisedWindowComesBackWhereItWas)
{
    struct Row
    {
        const char *what;
        std::function<void(QMdiSubWindow *)> restore;
    };
    const Row rows[] = {
        {"its restore button",
         [](QMdiSubWindow *f) { clickTitleBar(f, QStyle::SC_TitleBarNormalButton); }},
        {"a double click on its title",
         [](QMdiSubWindow *f) {
             Input::doubleClickAt(f, titleBarPoint(f, QStyle::SC_TitleBarLabel));
         }},
        {"its system menu's Restore",
         [](QMdiSubWindow *f) { systemMenuItem(f, "Restore")->trigger(); }},
        {"its entry in the Window menu",
         [](QMdiSubWindow *f) { chooseFromWindowMenu("&1 " + f->windowTitle()); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TMDIChild *window = newWindow("minimised");
        newWindow("other");
        QMdiSubWindow *frame = window->mdiFrame();
        frame->move(30, 40);
        const QRect normal = frame->geometry();
        frame->showMinimized();
        processEvents();
        ASSERT_TRUE(frame->isMinimized());
        EXPECT_LT(frame->height(), normal.height() / 2) << "an icon is a title bar";
        EXPECT_FALSE(window->isVisible());

        row.restore(frame);
        processEvents();
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_EQ(frame->geometry(), normal);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(activeCaption(), "minimised");
        closeAll();
    }
}

// Minimised windows line up along the bottom of the workspace as they are
// minimised, and Arrange Icons puts them back there after they were moved.
TEST_F(WorkspaceTest, MinimisedWindowsLineUpAlongTheBottom)
{
    const QList<TMDIChild *> windows = newWindows(3);
    MainForm->WindowMinimizeItemClick();
    processEvents();
    EXPECT_EQ(activeCaption(), "3") << "the active window is no longer the active one";
    EXPECT_TRUE(workspace()->isVisible());
    const int bottom = workspace()->viewport()->height();
    QList<int> lefts;
    for (TMDIChild *window : windows) {
        QMdiSubWindow *frame = window->mdiFrame();
        ASSERT_TRUE(frame->isMinimized());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a frame at y 400
        // with height 24 has bottom() 423 and ends at 424.
        EXPECT_EQ(frame->geometry().bottom() + 1, bottom) << window->windowTitle().toStdString();
        lefts << frame->x();
    }
    // Sorting makes the check independent of which window got which place.
    std::sort(lefts.begin(), lefts.end());
    // The icons share one bottom edge, so neighbours are apart when their left edges differ by at
    // least one width: 0, 160 and 320 pass for icons 160 wide.
    for (int i = 1; i < lefts.size(); ++i)
        EXPECT_GE(lefts.at(i) - lefts.at(i - 1), windows.first()->mdiFrame()->width())
            << "icons overlap";

    // Takes the middle icon off the bottom edge, so that arranging has something to put back.
    windows.at(1)->mdiFrame()->move(200, 100);
    MainForm->WindowArrangeItemClick();
    processEvents();
    for (TMDIChild *window : windows)
        EXPECT_EQ(window->mdiFrame()->geometry().bottom() + 1, bottom);
}

// Minimize All hands the activation to the most recently focused window only,
// not to every window in turn on the way, and leaves every window and control
// as enabled as it was.
TEST_F(WorkspaceTest, MinimizeAllActivatesOnlyTheMostRecentlyFocusedWindow)
{
    const QList<TMDIChild *> windows = newWindows(4);
    windows.at(0)->BitBtn1Click(); // armed: its Ok button is greyed
    processEvents();
    ASSERT_FALSE(okButtonOf(*windows.at(0))->isEnabled());
    workspace()->setActiveSubWindow(windows.at(1)->mdiFrame());
    messageFieldOf(*windows.at(1))->setFocus();
    processEvents();
    ASSERT_EQ(listOrder(), QStringList({"2", "4", "3", "1"}));

    QStringList activated;
    const QObject watch; // ends the watch before the list goes
    QObject::connect(workspace(), &QMdiArea::subWindowActivated, &watch,
                     [&activated](QMdiSubWindow *frame) {
                         activated << (frame ? frame->widget()->windowTitle() : "(none)");
                     });
    actionOf(*MainForm, "WindowMinimizeItem")->trigger();
    processEvents();

    activated.removeAll("2");
    EXPECT_TRUE(activated.isEmpty())
        << "windows activated on the way: " << activated.join(' ').toStdString();
    EXPECT_EQ(activeCaption(), "2");
    QMdiSubWindow *active = windows.at(1)->mdiFrame();
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == active || active->isAncestorOf(focus)))
        << "the focus is outside the active window";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the workspace kept the mouse";
    EXPECT_EQ(listOrder(), QStringList({"2", "4", "3", "1"}));
    for (TMDIChild *window : windows) {
        const std::string caption = window->windowTitle().toStdString();
        EXPECT_TRUE(window->mdiFrame()->isMinimized()) << caption;
        EXPECT_TRUE(window->mdiFrame()->isEnabled()) << caption;
        EXPECT_TRUE(messageFieldOf(*window)->isEnabled()) << caption;
        // As a screen reader reads them.
        for (QObject *control : {static_cast<QObject *>(window->mdiFrame()),
                                 static_cast<QObject *>(messageFieldOf(*window))}) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(access, nullptr);
            EXPECT_FALSE(access->state().disabled) << caption << " reads as unavailable";
        }
    }
    EXPECT_FALSE(okButtonOf(*windows.at(0))->isEnabled()) << "an armed window's Ok came back";
    EXPECT_TRUE(okButtonOf(*windows.at(2))->isEnabled());
    for (const char *command : {"FileCloseItem", "WindowCascadeItem", "WindowTileItem",
                                "WindowArrangeItem", "WindowMinimizeItem"})
        EXPECT_TRUE(actionOf(*MainForm, command)->isEnabled()) << command;
}

// Minimize All leaves the mouse with whatever held it before (a menu that
// is still open, say).
TEST_F(WorkspaceTest, MinimizeAllLeavesAnotherMouseGrabAlone)
{
    newWindows(2);
    QWidget holder(MainForm);
    holder.show();
    holder.grabMouse();
    MainForm->WindowMinimizeItemClick();
    processEvents();
    EXPECT_EQ(QWidget::mouseGrabber(), &holder);
    holder.releaseMouse();
    for (QMdiSubWindow *frame : workspace()->subWindowList())
        EXPECT_TRUE(frame->isMinimized());
}

// A press in a window that is not active activates it, and the title bar
// drags the window.
TEST_F(WorkspaceTest, PressingActivatesAndTheTitleBarDrags)
{
    const QList<TMDIChild *> windows = newWindows(2);
    TMDIChild *first = windows.at(0);
    first->mdiFrame()->move(300, 10);
    processEvents();
    ASSERT_EQ(activeCaption(), "2");

    Input::click(messageFieldOf(*windows.at(0)));
    processEvents();
    EXPECT_EQ(activeCaption(), "1");
    EXPECT_EQ(workspace()->subWindowList(QMdiArea::StackingOrder).last(), first->mdiFrame())
        << "raised";
    EXPECT_EQ(QApplication::focusWidget(), messageFieldOf(*first));

    QMdiSubWindow *frame = first->mdiFrame();
    const QPoint from = titleBarPoint(frame, QStyle::SC_TitleBarLabel);
    Input::drag(frame, from, from + QPoint(-120, 45));
    processEvents();
    EXPECT_EQ(frame->pos(), QPoint(180, 55));
    EXPECT_EQ(activeCaption(), "1");
}

TEST_F(WorkspaceTest, KeysSwitchAndCloseWindows)
{
    newWindows(3);
    struct Step
    {
        const char *keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *active;
    };
    const Step steps[] = {
        {"Ctrl+F6 from the last", Qt::Key_F6, Qt::ControlModifier, "1"},
        {"Ctrl+F6", Qt::Key_F6, Qt::ControlModifier, "2"},
        {"Ctrl+Shift+F6", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, "1"},
        {"Ctrl+Shift+F6 from the first", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, "3"},
        {"Ctrl+F4 closes the active one", Qt::Key_F4, Qt::ControlModifier, "1"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        Input::pressKey(step.key, step.modifiers);
        processEvents();
        EXPECT_EQ(activeCaption(), step.active);
        ASSERT_NE(MainForm->activeReminderWindow(), nullptr);
        EXPECT_TRUE(MainForm->activeReminderWindow()->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(listOrder(), QStringList({"1", "2"})) << "most recently active first";
}

// Tab goes round the active window's own controls, never into another's.
TEST_F(WorkspaceTest, TabStaysInTheActiveWindow)
{
    const QList<TMDIChild *> windows = newWindows(2);
    TMDIChild *active = windows.at(1);
    saveButtonOf(*active)->setFocus(Qt::TabFocusReason);
    Input::pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), timeFieldOf(*active)) << "from the last control";
    Input::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(saveButtonOf(*active)))
        << "back from the first";
    EXPECT_EQ(activeCaption(), "2");
}

// The window list: the most recently focused first; a new window last until
// it is activated, then first.
TEST_F(WorkspaceTest, WindowListFollowsTheFocus)
{
    const QList<TMDIChild *> windows = newWindows(3);
    EXPECT_EQ(listOrder(), QStringList({"3", "2", "1"}));
    Input::click(messageFieldOf(*windows.at(0)));
    processEvents();
    EXPECT_EQ(listOrder(), QStringList({"1", "3", "2"}));
}

// The Window menu numbers the first nine windows; the rest are reached
// through "More Windows...", a list of every window.
TEST_F(WorkspaceTest, WindowMenuNumbersNineAndListsTheRestInADialog)
{
    struct Row
    {
        const char *what;
        int windows;
        bool more;
    };
    const Row rows[] = {{"nine", 9, false}, {"ten", 10, true}, {"thirty", 30, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        newWindows(row.windows);
        QStringList expected;
        for (int i = 1; i <= std::min(row.windows, 9); ++i)
            expected << QStringLiteral("&%1 %1").arg(i);
        if (row.more)
            expected << "More &Windows...";
        EXPECT_EQ(windowListEntries(), expected);
        closeAll();
    }

    newWindows(12);
    // The dialog lists every window; the keyboard picks the eleventh.
    DialogAnswerer answerer;
    QStringList listed;
    answerer.setAnswer([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("WindowList");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->setFocus();
        Input::pressKey(list, Qt::Key_Home);
        for (int i = 0; i < 10; ++i)
            Input::pressKey(list, Qt::Key_Down);
        Input::pressKey(list, Qt::Key_Return);
    });
    chooseFromWindowMenu("More &Windows...");
    processEvents();
    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answerer.captions().constFirst(), "Select Window");
    EXPECT_EQ(listed.size(), 12);
    EXPECT_EQ(listed.first(), "1");
    EXPECT_EQ(activeCaption(), "11");
}

// Every item of the Window menu has a mnemonic of its own, and captions show
// in it as typed, whatever they hold: an "&" of the caption is no mnemonic.
TEST_F(WorkspaceTest, WindowMenuItemsHaveTheirOwnMnemonicsAndCaptionsAsTyped)
{
    struct Row
    {
        const char *caption;
        const char *shown;
    };
    const Row rows[] = {
        {"Tom & Jerry &Co", "1 Tom & Jerry &Co"},
        {"&&", "1 &&"},
        {"ends in &", "1 ends in &"},
        {"&Cascade", "1 &Cascade"},
        {"100% %1", "1 100% %1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caption);
        newWindow(row.caption);
        for (int i = 2; i <= 10; ++i)
            newWindow(QString::number(i));
        QMenu *menu = openWindowMenu();
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(access, nullptr);
        QStringList names;
        for (int i = 0; i < access->childCount(); ++i)
            names << access->child(i)->text(QAccessible::Name);
        EXPECT_TRUE(names.contains(row.shown)) << names.join(" | ").toStdString();

        QMap<QKeySequence, QString> mnemonics;
        for (const QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            EXPECT_FALSE(key.isEmpty()) << item->text().toStdString() << " has no mnemonic";
            EXPECT_FALSE(mnemonics.contains(key))
                << item->text().toStdString() << " shares " << key.toString().toStdString()
                << " with " << mnemonics.value(key).toStdString();
            mnemonics.insert(key, item->text());
        }
        closeAll();
    }
}

// A window that closes leaves the Window menu at once, also what a screen
// reader reads of the menu, before the menu opens again.
TEST_F(WorkspaceTest, AClosedWindowLeavesTheWindowMenuAtOnce)
{
    const QList<TMDIChild *> windows = {newWindow("first"), newWindow("second"),
                                        newWindow("third")};
    QMenu *menu = openWindowMenu();
    const auto readEntries = [menu] {
        QStringList names;
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < access->childCount(); ++i) {
            const QString name = access->child(i)->text(QAccessible::Name);
            if (!name.isEmpty() && name.front().isDigit())
                names << name;
        }
        return names.join(" | ").toStdString();
    };
    ASSERT_EQ(readEntries(), "1 first | 2 second | 3 third");
    Input::click(messageFieldOf(*windows.at(1)));
    actionOf(*MainForm, "FileCloseItem")->trigger();
    processEvents();
    EXPECT_EQ(readEntries(), "1 first | 2 third");
    closeAll();
    EXPECT_EQ(readEntries(), "");
}

// The fourth window is minimised first to show that cascading arranges only the open windows and
// does not restore an icon.
TEST_F(WorkspaceTest, CascadeLeavesEachTitleBarInSight)
{
    const QList<TMDIChild *> windows = newWindows(4);
    windows.at(3)->mdiFrame()->showMinimized();
    MainForm->WindowCascadeItemClick();
    processEvents();
    QList<QRect> titleBars;
    for (QMdiSubWindow *frame : workspace()->subWindowList(QMdiArea::StackingOrder)) {
        if (frame->isMinimized())
            continue;
        const QRect bar(frame->pos(), QSize(frame->width(), 12));
        // Frames come from the bottom up, so each is compared with those beneath it; a shared
        // corner would let the upper window cover the lower one's title bar.
        for (const QRect &below : titleBars)
            EXPECT_NE(bar.topLeft(), below.topLeft()) << "two windows at one place";
        titleBars << bar;
    }
    // Four windows less the minimised one leaves three, which also shows that the loop compared
    // something.
    EXPECT_EQ(titleBars.size(), 3);
    EXPECT_TRUE(windows.at(3)->mdiFrame()->isMinimized());
}

// Tile places the windows side by side in rows, in the Window menu's order,
// without overlap while they fit; when they do not, every title bar stays in
// sight and takes the clicks at its caption and its buttons, the active
// window's too.
TEST_F(WorkspaceTest, TileLeavesEveryTitleBarInSightAndClickable)
{
    struct Row
    {
        const char *what;
        QSize mainWindow;
        int windows;
        int minimised;
        bool fit;
    };
    const QSize layoutSize(435, 299);
    const Row rows[] = {
        {"three in the layout's size", layoutSize, 3, 0, false},
        {"ten in the layout's size", layoutSize, 10, 0, false},
        {"ten, two minimised, in the layout's size", layoutSize, 10, 2, false},
        {"thirty in the layout's size", layoutSize, 30, 0, false},
        {"three in 1000 x 700", QSize(1000, 700), 3, 0, true},
        {"ten in 1000 x 700", QSize(1000, 700), 10, 0, true},
        {"thirty in 1000 x 700", QSize(1000, 700), 30, 0, false},
        {"thirty, three minimised, in 1000 x 700", QSize(1000, 700), 30, 3, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        MainForm->resize(row.mainWindow);
        processEvents();
        const QList<TMDIChild *> windows = newWindows(row.windows);
        for (int i = 1; i <= row.minimised; ++i)
            windows.at(i)->mdiFrame()->showMinimized();
        // Another window was active last: Tile must not favour it.
        Input::click(messageFieldOf(*windows.at(row.windows / 2)));
        processEvents();
        // Where each title bar has its caption and buttons, read before Tile:
        // an icon given another style is lined up anew.
        QList<QList<std::pair<const char *, QPoint>>> titleBarPoints;
        for (TMDIChild *window : windows) {
            QMdiSubWindow *frame = window->mdiFrame();
            FrameStyle style(frame);
            const QRect label = style.drawnPart(QStyle::SC_TitleBarLabel);
            // An icon has a restore button where a window has its minimise button.
            const QStyle::SubControl button = frame->isMinimized() ? QStyle::SC_TitleBarNormalButton
                                                                   : QStyle::SC_TitleBarMinButton;
            titleBarPoints.append({
                {"caption", QPoint(label.right() - 6, label.center().y())},
                {"first button", style.drawnPart(button).center()},
                {"close button", style.drawnPart(QStyle::SC_TitleBarCloseButton).center()},
            });
        }
        actionOf(*MainForm, "WindowTileItem")->trigger();
        processEvents();

        EXPECT_EQ(windows.first()->mdiFrame()->pos(), QPoint(0, 0)) << "the first window first";
        EXPECT_EQ(activeCaption(), QString::number(row.windows / 2 + 1).toStdString())
            << "Tile changed the active window";
        const QRect room = workspace()->viewport()->rect();
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow *frame = windows.at(i)->mdiFrame();
            const std::string name = windows.at(i)->windowTitle().toStdString();
            if (row.fit) {
                EXPECT_TRUE(room.contains(frame->geometry())) << name << " leaves the workspace";
                for (int j = i + 1; j < windows.size(); ++j)
                    EXPECT_FALSE(
                        frame->geometry().intersects(windows.at(j)->mdiFrame()->geometry()))
                        << name << " and " << j + 1 << " overlap";
            }
            for (const auto &[part, point] : titleBarPoints.at(i)) {
                const QPoint at = frame->mapToParent(point);
                EXPECT_TRUE(room.contains(at)) << name << "'s " << part << " is out of sight";
                QWidget *hit = workspace()->viewport()->childAt(at);
                while (hit && hit->parentWidget() != workspace()->viewport())
                    hit = hit->parentWidget();
                EXPECT_EQ(hit, frame) << name << "'s " << part << " is covered by "
                                      << (hit ? hit->windowTitle().toStdString() : "nothing");
            }
        }
        closeAll();
    }
}

// Tile stacks the active window in its place, under others; a press in its
// title bar or among its controls brings it to the front, as a press does in
// any other window.
TEST_F(WorkspaceTest, APressBringsTheActiveWindowToTheFront)
{
    struct Row
    {
        const char *where;
        std::function<void(TMDIChild *)> press;
    };
    const Row rows[] = {
        {"its title bar",
         [](TMDIChild *w) { clickTitleBar(w->mdiFrame(), QStyle::SC_TitleBarLabel); }},
        {"its time field", [](TMDIChild *w) { Input::click(timeFieldOf(*w)); }},
    };
    MainForm->resize(435, 299);
    const QList<TMDIChild *> windows = newWindows(10);
    TMDIChild *active = windows.at(2);
    Input::click(messageFieldOf(*active));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.where);
        MainForm->WindowTileItemClick();
        processEvents();
        ASSERT_NE(workspace()->subWindowList(QMdiArea::StackingOrder).last(), active->mdiFrame());
        row.press(active);
        processEvents();
        EXPECT_EQ(workspace()->subWindowList(QMdiArea::StackingOrder).last(), active->mdiFrame());
        EXPECT_EQ(MainForm->activeReminderWindow(), active);
    }
}

// The active window's title bar turns inactive with the main window, and
// active again with it.
TEST_F(WorkspaceTest, TheActiveTitleBarTurnsInactiveWithTheMainWindow)
{
    // The captions are the same so that the two title bar images can differ only by active state.
    // The second window is created last and is therefore the active one.
    const QList<TMDIChild *> windows = {newWindow("alike"), newWindow("alike")};
    const auto titleBar = [](TMDIChild *window) {
        QMdiSubWindow *frame = window->mdiFrame();
        // The strip ends where the reminder window begins inside its frame, so only the title bar
        // area is captured. grab renders the frame itself, so windows covering it do not matter.
        return frame->grab(QRect(0, 0, frame->width(), window->geometry().top())).toImage();
    };
    const QImage active = titleBar(windows.at(1));
    const QImage inactive = titleBar(windows.at(0));
    // If both states looked alike, the comparisons below could not tell them apart.
    ASSERT_NE(active, inactive) << "the style draws active and inactive title bars alike";

    // A second top-level window takes activation from the main window without touching the
    // workspace.
    QMessageBox other;
    Input::activate(&other);
    processEvents();
    ASSERT_FALSE(MainForm->isActiveWindow());
    EXPECT_EQ(titleBar(windows.at(1)), inactive)
        << "the title bar stays active while the main window is not";
    other.hide();
    Input::activate(MainForm);
    processEvents();
    EXPECT_EQ(titleBar(windows.at(1)), active);
    // Losing activation changes only the drawing; the workspace must still hold the same active
    // window.
    EXPECT_EQ(MainForm->activeReminderWindow(), windows.at(1));
}

// The window keeps all 10,485,760 characters, while the frame's title, the drawn text and the
// accessible name are each held to a bound.
TEST_F(WorkspaceTest, AHugeCaptionIsKeptWholeAndShownBounded)
{
    TMDIChild *window = newWindow("x");
    const QString caption = QString(10 * 1024 * 1024, QLatin1Char('w'));
    window->setWindowTitle(caption);
    processEvents();
    QMdiSubWindow *frame = window->mdiFrame();
    EXPECT_EQ(window->windowTitle(), caption) << "the caption was cut";
    EXPECT_LE(frame->windowTitle().size(), 1000) << "the frame lays out the whole caption";
    FrameStyle style(frame);
    const QString drawn = style.drawnTitle();
    // Only the first 80 characters go into a failure message, which keeps it readable if the bound
    // fails.
    EXPECT_TRUE(drawnAs(drawn, caption)) << drawn.left(80).toStdString();
    EXPECT_LT(drawn.size(), 1000);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(frame);
    ASSERT_NE(access, nullptr);
    EXPECT_LE(access->text(QAccessible::Name).size(), 1000);
}

// A screen reader meets the workspace as a pane holding one window per
// reminder window, named by its caption, each where it lies on the screen,
// also when newer windows cover it.
TEST_F(WorkspaceTest, ScreenReadersSeeEveryWindowInTheWorkspace)
{
    const QList<TMDIChild *> windows = newWindows(30);
    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(workspace());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(QAccessible::Name), "Reminder windows");
    QList<QObject *> seen;
    for (int i = 0; i < pane->childCount(); ++i) {
        QAccessibleInterface *frame = pane->child(i);
        ASSERT_NE(frame, nullptr);
        // Children of the pane with another role are passed over; the count after the loop makes
        // sure that none of the thirty windows was lost this way.
        if (frame->role() != QAccessible::Window)
            continue;
        seen << frame->object();
        auto *sub = qobject_cast<QMdiSubWindow *>(frame->object());
        ASSERT_NE(sub, nullptr);
        // The name is compared with the caption of the window inside the frame, not with the
        // frame's own title.
        EXPECT_EQ(frame->text(QAccessible::Name), sub->widget()->windowTitle());
        EXPECT_FALSE(frame->state().invisible) << "window " << i << " reads as invisible";
        EXPECT_EQ(frame->rect().size(), sub->size()) << "window " << i << " has no size";
        // Exactly the active subwindow may report focus, so a reader is not told of two focused
        // windows.
        EXPECT_EQ(frame->state().focused, sub == workspace()->activeSubWindow());
    }
    EXPECT_EQ(seen.size(), windows.size());
}

// Every window draws its own text: on a desktop tuned for an LCD (run with
// FONTCONFIG_FILE naming such a configuration) the captions and labels of a
// later window look exactly as the first one's, subpixel colours included.
TEST_F(WorkspaceTest, EveryWindowDrawsItsTextAlikeOnAnLcdTunedDesktop)
{
    // The third window takes activation, which leaves the first two both inactive and their title
    // bars comparable.
    const QList<TMDIChild *> windows = {newWindow("alike"), newWindow("alike"), newWindow("x")};
    const auto titleBar = [](TMDIChild *window) {
        QMdiSubWindow *frame = window->mdiFrame();
        return frame->grab(QRect(0, 0, frame->width(), window->geometry().top())).toImage();
    };
    const auto label = [](TMDIChild *window) {
        return window->findChild<QLabel *>("Label1")->grab().toImage();
    };
    EXPECT_EQ(titleBar(windows.at(0)), titleBar(windows.at(1)));
    EXPECT_EQ(label(windows.at(0)), label(windows.at(1)));

    // Without such a configuration only the likeness checked above applies, as the text need not
    // have coloured edges.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        return;
    // The setting took: the text's edges carry colour.
    const QImage text = label(windows.at(1)).convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const QColor c = text.pixelColor(x, y);
            // Grey smoothing keeps red and blue about equal, while subpixel smoothing shifts them
            // apart. A pixel with red 200 and blue 120 differs by 80 and counts; one with 128 in
            // both does not.
            coloured += std::abs(c.red() - c.blue()) > 40 ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 0) << "no subpixel colour in the text: the LCD setting did not take";
}
