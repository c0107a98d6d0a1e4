// The workspace of the main window and the frames of the reminder windows in
// it, driven as the user drives them: title bar buttons, dragging, the system
// menu, the keyboard, the Window menu's commands.

#include "bitbtn.h"
#include "framestyle.h"
#include "input.h"
#include "mainform.h"
#include "mainwindowfixture.h"
#include "maskedit.h"
#include "mdichild.h"
#include "mdiframe.h"
#include "mdiworkspace.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionTitleBar>

#include <functional>

namespace {

class WorkspaceTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MainForm->resize(640, 480);
        processEvents();
    }

    MdiWorkspace *workspace() const { return MainForm->mdiArea(); }

    // A new reminder window by File > New, captioned so tests can tell them apart.
    TMDIChild *newWindow(const QString &caption)
    {
        MainForm->action("FileNewItem")->trigger();
        processEvents();
        TMDIChild *window = MainForm->activeReminderWindow();
        window->setWindowTitle(caption);
        return window;
    }

    QList<TMDIChild *> newWindows(int count)
    {
        QList<TMDIChild *> windows;
        for (int i = 0; i < count; ++i)
            windows << newWindow(QString::number(i + 1));
        return windows;
    }

    static std::string activeCaption()
    {
        TMDIChild *active = MainForm->activeReminderWindow();
        return active ? active->windowTitle().toStdString() : "(none)";
    }

    static QStringList listOrder()
    {
        QStringList captions;
        for (TMDIChild *window : MainForm->reminderWindows())
            captions << window->windowTitle();
        return captions;
    }

    // The middle of one part of a frame's title bar, as the style lays it out.
    static QPoint titleBarPoint(MdiFrame *frame, QStyle::SubControl part)
    {
        QStyleOptionTitleBar option;
        option.initFrom(frame);
        option.titleBarFlags = frame->windowFlags();
        option.titleBarState = int(frame->windowState());
        option.rect = frame->titleBarRect();
        option.subControls = QStyle::SC_All;
        const QRect rect = frame->style()->subControlRect(QStyle::CC_TitleBar, &option, part, frame);
        EXPECT_TRUE(rect.isValid()) << "the title bar has no such part";
        return rect.center();
    }
};

// Counts the paint events a widget gets, and where.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

} // namespace

TEST_F(WorkspaceTest, TitleBarButtonsAndSystemMenuMinimiseAndClose)
{
    struct Row
    {
        const char *what;
        std::function<void(MdiFrame *)> press;
        bool minimised, closed;
    };
    const Row rows[] = {
        {"the minimise button",
         [](MdiFrame *f) { Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarMinButton)); },
         true, false},
        {"the close button",
         [](MdiFrame *f) { Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarCloseButton)); },
         false, true},
        {"the system menu's Minimize",
         [](MdiFrame *f) {
             Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarSysMenu));
             QMenu *menu = f->systemMenu();
             ASSERT_TRUE(menu->isVisible()) << "the icon opens the system menu";
             EXPECT_FALSE(menu->findChild<QAction *>("restore")->isEnabled());
             menu->findChild<QAction *>("minimize")->trigger();
             menu->hide();
         },
         true, false},
        {"the system menu's Close",
         [](MdiFrame *f) {
             Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarSysMenu));
             f->systemMenu()->findChild<QAction *>("close")->trigger();
         },
         false, true},
        {"a double click on the icon",
         [](MdiFrame *f) { Input::doubleClickAt(f, titleBarPoint(f, QStyle::SC_TitleBarSysMenu)); },
         false, true},
        {"Ctrl+F4", [](MdiFrame *) { Input::pressKey(Qt::Key_F4, Qt::ControlModifier); }, false,
         true},
        {"a press beside the buttons, released elsewhere",
         [](MdiFrame *f) {
             QMouseEvent press(QEvent::MouseButtonPress,
                               QPointF(titleBarPoint(f, QStyle::SC_TitleBarCloseButton)),
                               QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f, &press);
             QMouseEvent release(QEvent::MouseButtonRelease,
                                 QPointF(titleBarPoint(f, QStyle::SC_TitleBarLabel)), QPointF(),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(f, &release);
         },
         false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TMDIChild *other = newWindow("other");
        QPointer<TMDIChild> window = newWindow("pressed");
        MdiFrame *frame = window->mdiFrame();
        row.press(frame);
        processEvents();
        EXPECT_EQ(window.isNull(), row.closed) << "closed";
        if (window) {
            EXPECT_EQ(frame->isMinimized(), row.minimised);
            EXPECT_EQ(window->isVisible(), !row.minimised) << "the window shows in its frame";
            EXPECT_EQ(activeCaption(), "pressed") << "the minimised window stays the active one";
        } else {
            EXPECT_EQ(activeCaption(), "other") << "the other window takes over";
        }
        EXPECT_EQ(MainForm->reminderWindows().size(), row.closed ? 1 : 2);
        workspace()->closeAll();
        processEvents();
        EXPECT_TRUE(other) << "closed as it asked: freed";
        EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    }
}

TEST_F(WorkspaceTest, AMinimisedWindowComesBackWhereItWas)
{
    struct Row
    {
        const char *what;
        std::function<void(MdiFrame *)> restore;
    };
    const Row rows[] = {
        {"its restore button",
         [](MdiFrame *f) { Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarNormalButton)); }},
        {"a double click on its title",
         [](MdiFrame *f) { Input::doubleClickAt(f, titleBarPoint(f, QStyle::SC_TitleBarLabel)); }},
        {"its system menu's Restore",
         [](MdiFrame *f) {
             QAction *restore = f->systemMenu()->findChild<QAction *>("restore");
             Q_EMIT f->systemMenu()->aboutToShow();
             ASSERT_TRUE(restore->isEnabled());
             restore->trigger();
         }},
        {"its entry in the Window menu",
         [](MdiFrame *f) {
             auto *menu = MainForm->findChild<QMenu *>("Window1");
             Q_EMIT menu->aboutToShow();
             for (QAction *entry : menu->actions()) {
                 if (entry->text().endsWith(f->windowTitle()))
                     entry->trigger();
             }
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TMDIChild *window = newWindow("minimised");
        newWindow("other");
        MdiFrame *frame = window->mdiFrame();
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
        EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget())) << "the focus is in it";
        workspace()->closeAll();
        processEvents();
    }
}

// A press in a window that is not active activates it, wherever it lands,
// and the title bar drags the window.
TEST_F(WorkspaceTest, PressingActivatesAndTheTitleBarDrags)
{
    const QList<TMDIChild *> windows = newWindows(2);
    TMDIChild *first = windows.at(0);
    first->mdiFrame()->move(300, 10);
    processEvents();
    ASSERT_EQ(activeCaption(), "2");

    // On a label, which takes neither focus nor the press.
    Input::click(first->findChild<QLabel *>("Label2"));
    processEvents();
    EXPECT_EQ(activeCaption(), "1");
    EXPECT_EQ(workspace()->frames(MdiWorkspace::Order::Stacking).last(), first->mdiFrame())
        << "raised";
    EXPECT_EQ(QApplication::focusWidget(), first->timeField())
        << "the focus goes to the window's first control";

    // Into the other's message field: the focus stays where it was put.
    Input::click(windows.at(1)->messageField());
    processEvents();
    EXPECT_EQ(activeCaption(), "2");
    EXPECT_EQ(QApplication::focusWidget(), windows.at(1)->messageField());
    Input::click(first->findChild<QLabel *>("Label2"));
    Input::click(windows.at(1)->findChild<QLabel *>("Label2"));
    processEvents();
    EXPECT_EQ(QApplication::focusWidget(), windows.at(1)->messageField())
        << "activated again, the window's last focused control has the focus";

    MdiFrame *frame = first->mdiFrame();
    const QPoint from = titleBarPoint(frame, QStyle::SC_TitleBarLabel);
    Input::drag(frame, from, from + QPoint(-120, 45));
    processEvents();
    EXPECT_EQ(frame->pos(), QPoint(180, 55));
    EXPECT_EQ(activeCaption(), "1");
}

// The system menu's Move: the arrow keys move the window; Enter keeps the
// new place, Escape takes it back; the keyboard then goes back to the window.
TEST_F(WorkspaceTest, TheSystemMenusMoveTakesTheArrowKeys)
{
    TMDIChild *window = newWindow("moved");
    MdiFrame *frame = window->mdiFrame();
    frame->move(100, 100);
    struct Row
    {
        const char *what;
        int endKey;
        QPoint kept;
    };
    const Row rows[] = {
        {"Enter keeps the new place", Qt::Key_Return, QPoint(16, -8)},
        {"Escape takes it back", Qt::Key_Escape, QPoint(0, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QPoint from = frame->pos();
        frame->systemMenu()->findChild<QAction *>("move")->trigger();
        for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
            Input::pressKey(frame, key);
        EXPECT_EQ(frame->pos(), from + QPoint(16, -8)) << "the arrows move it";
        Input::pressKey(frame, row.endKey);
        EXPECT_EQ(frame->pos(), from + row.kept);
        Input::pressKey(frame, Qt::Key_Left);
        EXPECT_EQ(frame->pos(), from + row.kept) << "still moving after the end";
        EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
    }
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
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "3"},
        {"Ctrl+Shift+F6", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, "2"},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "1"},
        {"Ctrl+Shift+F6 from the first", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier,
         "3"},
        {"Ctrl+F4 closes the active one", Qt::Key_F4, Qt::ControlModifier, "1"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        Input::pressKey(step.key, step.modifiers);
        processEvents();
        EXPECT_EQ(activeCaption(), step.active);
        EXPECT_TRUE(MainForm->activeReminderWindow()->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(listOrder(), QStringList({"1", "2"})) << "most recently active first";
}

// Tab goes round the active window's own controls, never into another's.
TEST_F(WorkspaceTest, TabStaysInTheActiveWindow)
{
    const QList<TMDIChild *> windows = newWindows(2);
    TMDIChild *active = windows.at(1);
    active->saveButton()->setFocus(Qt::TabFocusReason);
    Input::pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), active->timeField()) << "from the last control";
    Input::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(active->saveButton()))
        << "back from the first";
    EXPECT_EQ(activeCaption(), "2");
}

// The window list: the most recently focused first; a new window last until
// it is activated, then first.
TEST_F(WorkspaceTest, WindowListFollowsTheFocus)
{
    const QList<TMDIChild *> windows = newWindows(3);
    EXPECT_EQ(listOrder(), QStringList({"3", "2", "1"}));
    Input::click(windows.at(0)->messageField());
    processEvents();
    EXPECT_EQ(listOrder(), QStringList({"1", "3", "2"}));

    auto *late = new TMDIChild();
    late->setWindowTitle("4");
    MdiFrame *frame = workspace()->addWindow(late);
    late->showForm();
    EXPECT_EQ(listOrder(), QStringList({"1", "3", "2", "4"})) << "not yet activated";
    workspace()->activate(frame);
    EXPECT_EQ(listOrder(), QStringList({"4", "1", "3", "2"}));
}

TEST_F(WorkspaceTest, CascadePlacesEachATitleBarOnAndWraps)
{
    struct Row
    {
        const char *what;
        QSize mainWindow;
        int windows;
    };
    const Row rows[] = {
        {"room for all", QSize(640, 480), 4},
        {"back at the top left when one would leave the workspace", QSize(435, 330), 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        MainForm->resize(row.mainWindow);
        processEvents();
        const QList<TMDIChild *> windows = newWindows(row.windows);
        for (int i = 0; i < row.windows; ++i)
            windows.at(i)->mdiFrame()->move(7 * i, 200 - 9 * i);
        Input::click(windows.at(1)->messageField()); // the second is active
        windows.at(3)->mdiFrame()->showMinimized();
        processEvents();

        MainForm->WindowCascadeItemClick();
        processEvents();

        // Creation order, the active one last; the minimised one stays.
        QList<MdiFrame *> order;
        for (TMDIChild *window : windows) {
            if (window != windows.at(1) && window != windows.at(3))
                order << window->mdiFrame();
        }
        order << windows.at(1)->mdiFrame();
        const QSize room = workspace()->viewport()->size();
        QPoint place(0, 0);
        for (MdiFrame *frame : order) {
            if (place != QPoint(0, 0) && (place.x() + frame->width() > room.width()
                                          || place.y() + frame->height() > room.height()))
                place = QPoint(0, 0);
            EXPECT_EQ(frame->pos(), place) << frame->windowTitle().toStdString();
            EXPECT_TRUE(frame->isOpen());
            place += QPoint(1, 1) * frame->contentsMargins().top();
        }
        EXPECT_TRUE(windows.at(3)->mdiFrame()->isMinimized());
        EXPECT_EQ(workspace()->frames(MdiWorkspace::Order::Stacking).last(),
                  windows.at(1)->mdiFrame())
            << "the active window ends on top";
        EXPECT_EQ(activeCaption(), "2");
        workspace()->closeAll();
        processEvents();
    }
}

TEST_F(WorkspaceTest, TileStacksTheWindowsDownTheWorkspace)
{
    const QList<TMDIChild *> windows = newWindows(3);
    windows.at(1)->mdiFrame()->showMinimized();
    MainForm->WindowTileItemClick();
    processEvents();
    const int band = workspace()->viewport()->height() / 2;
    // In the window list's order: the most recently focused first.
    EXPECT_EQ(windows.at(2)->mdiFrame()->pos(), QPoint(0, 0));
    EXPECT_EQ(windows.at(0)->mdiFrame()->pos(), QPoint(0, band));
    EXPECT_TRUE(windows.at(1)->mdiFrame()->isMinimized());
}

// New windows go a step down and right from the last; once the steps wrap,
// a new one lies exactly over an old one, which is hidden (painting walks
// only what shows) and comes back whenever the one on top leaves.
TEST_F(WorkspaceTest, AWindowCoveredExactlyShowsAgainWhenTheOneOnTopLeaves)
{
    struct Row
    {
        const char *what;
        std::function<void(MdiFrame *top)> leave;
        // False where the old window's place is taken again exactly.
        bool oldShows = true;
    };
    const Row rows[] = {
        {"dragged away",
         [](MdiFrame *f) {
             const QPoint from = titleBarPoint(f, QStyle::SC_TitleBarLabel);
             Input::drag(f, from, from + QPoint(50, 20));
         }},
        {"minimised", [](MdiFrame *f) { f->showMinimized(); }},
        {"closed",
         [](MdiFrame *f) { Input::clickAt(f, titleBarPoint(f, QStyle::SC_TitleBarCloseButton)); }},
        {"cascaded (the places come round again)",
         [](MdiFrame *) { MainForm->WindowCascadeItemClick(); }, false},
        {"tiled", [](MdiFrame *) { MainForm->WindowTileItemClick(); }},
        {"the old one activated from the Window menu",
         [](MdiFrame *) {
             auto *menu = MainForm->findChild<QMenu *>("Window1");
             Q_EMIT menu->aboutToShow();
             for (QAction *entry : menu->actions()) {
                 if (entry->text() == "&1 1")
                     entry->trigger();
             }
         }},
    };
    MainForm->resize(435, 330);
    processEvents();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Enough windows for the default places to come round to the first.
        QList<TMDIChild *> windows = newWindows(1);
        while (windows.size() == 1
               || windows.last()->mdiFrame()->pos() != windows.first()->mdiFrame()->pos()) {
            windows << newWindow(QString::number(windows.size() + 1));
            ASSERT_LT(windows.size(), 20) << "the places never came round";
        }
        MdiFrame *old = windows.first()->mdiFrame();
        MdiFrame *top = windows.last()->mdiFrame();
        ASSERT_EQ(old->geometry(), top->geometry());
        EXPECT_FALSE(old->isVisible()) << "covered exactly, yet painted";
        EXPECT_TRUE(old->isOpen());
        EXPECT_EQ(MainForm->reminderWindows().size(), windows.size());

        QList<QPointer<TMDIChild>> kept(windows.begin(), windows.end());
        row.leave(top);
        processEvents();
        // Each open window shows, is an icon, or lies exactly under a newer
        // one that shows.
        auto coveredByAShownOne = [&](qsizetype i) {
            for (qsizetype j = i + 1; j < kept.size(); ++j) {
                if (kept.at(j) && kept.at(j)->isVisible()
                    && kept.at(j)->mdiFrame()->geometry() == kept.at(i)->mdiFrame()->geometry())
                    return true;
            }
            return false;
        };
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (kept.at(i) && kept.at(i)->mdiFrame()->isOpen()) {
                EXPECT_TRUE(kept.at(i)->isVisible() || kept.at(i)->mdiFrame()->isMinimized()
                            || coveredByAShownOne(i))
                    << kept.at(i)->windowTitle().toStdString() << " left hidden";
            }
        }
        if (row.oldShows) {
            EXPECT_TRUE(old->isVisible()) << "still hidden";
        }
        workspace()->closeAll();
        processEvents();
    }
}

// A caret's blink or any repaint inside a window stays inside it: the frame
// and its title bar are not painted again. Activation repaints title bars only.
TEST_F(WorkspaceTest, RepaintsInsideAWindowLeaveItsTitleBarAlone)
{
    const QList<TMDIChild *> windows = newWindows(2);
    windows.at(1)->mdiFrame()->move(250, 0);
    processEvents();
    MdiFrame *frame = windows.at(1)->mdiFrame();
    PaintWatch framePaints(frame);
    PaintWatch formPaints(windows.at(1));
    for (QWidget *field : {static_cast<QWidget *>(windows.at(1)->timeField()),
                           static_cast<QWidget *>(windows.at(1)->messageField())}) {
        field->update();
        processEvents();
        field->repaint();
    }
    EXPECT_EQ(framePaints.paints, 0) << "the frame repainted for its fields";

    Input::click(windows.at(0)->messageField());
    processEvents();
    EXPECT_GT(framePaints.paints, 0) << "the title bar shows the window inactive";
    EXPECT_TRUE(framePaints.painted.intersects(frame->titleBarRect()));
    // The field that lost the focus repaints; the rest of the window does not.
    auto *label = windows.at(1)->findChild<QLabel *>("Label1");
    const QRect labelArea(label->mapTo(windows.at(1), QPoint(0, 0)), label->size());
    EXPECT_FALSE(formPaints.painted.intersects(labelArea))
        << "the window's content was painted again for its title";
}

// Frames alike share one picture of their title bar; any change of what the
// bar shows draws it afresh, never an old picture.
TEST_F(WorkspaceTest, ATitleBarShowsItsOwnStateWhateverPicturesAreShared)
{
    const QList<TMDIChild *> windows = newWindows(2);
    for (TMDIChild *window : windows)
        window->setWindowTitle(QStringLiteral("alike"));
    processEvents();
    const auto titleBar = [](TMDIChild *window) {
        MdiFrame *frame = window->mdiFrame();
        return frame->grab(frame->titleBarRect()).toImage();
    };
    const QImage inactive = titleBar(windows.at(0));
    const QImage active = titleBar(windows.at(1));
    ASSERT_NE(inactive, active) << "the active title bar looks like an inactive one";

    Input::click(windows.at(0)->messageField());
    processEvents();
    EXPECT_EQ(titleBar(windows.at(0)), active);
    EXPECT_EQ(titleBar(windows.at(1)), inactive);

    windows.at(1)->setWindowTitle(QStringLiteral("unlike"));
    processEvents();
    EXPECT_NE(titleBar(windows.at(1)), inactive) << "an old caption was drawn";
}

TEST_F(WorkspaceTest, AHugeCaptionIsKeptWholeAndShownBounded)
{
    TMDIChild *window = newWindow("x");
    const QString caption = QString(10 * 1024 * 1024, QLatin1Char('w'));
    window->setWindowTitle(caption);
    processEvents();
    MdiFrame *frame = window->mdiFrame();
    EXPECT_EQ(window->windowTitle(), caption) << "the caption was cut";
    EXPECT_LE(frame->windowTitle().size(), 1000) << "the frame lays out the whole caption";
    FrameStyle style(frame);
    const QString drawn = style.drawnTitle();
    EXPECT_TRUE(drawnAs(drawn, caption)) << drawn.left(80).toStdString();
    EXPECT_LT(drawn.size(), 1000);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(frame);
    ASSERT_NE(access, nullptr);
    EXPECT_LE(access->text(QAccessible::Name).size(), 1000);
}

// A screen reader meets the workspace as a layered pane holding one window
// per reminder window, named by its caption.
TEST_F(WorkspaceTest, ScreenReadersSeeTheWindowsInTheWorkspace)
{
    const QList<TMDIChild *> windows = newWindows(2);
    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(workspace());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->role(), QAccessible::LayeredPane);
    EXPECT_EQ(pane->text(QAccessible::Name), "Reminder windows");
    ASSERT_EQ(pane->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *frame = pane->child(i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->object(), windows.at(i)->mdiFrame());
        EXPECT_EQ(frame->role(), QAccessible::Window);
        EXPECT_EQ(frame->text(QAccessible::Name), windows.at(i)->windowTitle());
        EXPECT_EQ(frame->parent()->object(), workspace()) << "the way back up";
        EXPECT_EQ(pane->indexOfChild(frame), i);
        EXPECT_EQ(frame->state().active, i == 1);
    }
}
