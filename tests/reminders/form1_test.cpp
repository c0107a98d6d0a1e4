// The reminder notice window: its layout and kind, where it shows, how it is
// dismissed, messages that come while it is shown, and what assistive
// technology reads of it.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "accessibilityevents.h"
#include "reminderfixture.h"
#include "reminders/form1.h"
#include "windowcontrols.h"

namespace {

class NoticeWindowTest : public ReminderFixture
{
protected:
    QPushButton *thankYou() const { return qobject_cast<QPushButton *>(thankYouButtonOf(*notice)); }

    // A due reminder arrives and the events it causes are handled.
    void remind(const QString &message)
    {
        notice->showReminder(message);
        processEvents();
    }
};

} // namespace

TEST_F(NoticeWindowTest, LayoutAndWindowKind)
{
    EXPECT_FALSE(notice->isVisible()) << "shown before any reminder";
    EXPECT_EQ(notice->windowTitle(), "Reminder From Kelvane");
    const Qt::WindowFlags flags = notice->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(notice->size(), QSize(427, 175));
    EXPECT_EQ(notice->minimumSize(), QSize(427, 175)) << "resizable";
    EXPECT_EQ(notice->maximumSize(), QSize(427, 175)) << "resizable";

    QTextEdit *memo = memoOf(*notice);
    EXPECT_EQ(QRect(memo->mapTo(notice.get(), QPoint(0, 0)), memo->size()), QRect(0, 0, 427, 145));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    QPushButton *button = thankYou();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(QRect(button->mapTo(notice.get(), QPoint(0, 0)), button->size()),
              QRect(168, 150, 75, 25));
    EXPECT_EQ(button->text(), "&Thank You");
    EXPECT_FALSE(button->isDefault());
    QStringList order;
    for (QWidget *w = memo; order.size() < 2; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && notice->isAncestorOf(w))
            order << w->objectName();
    }
    EXPECT_EQ(order, QStringList({"Memo1", "Button1"}));
}

TEST_F(NoticeWindowTest, CentredAtTheFirstShowingThenWhereItWasLeft)
{
    remind(QStringLiteral("Call the bank"));
    ASSERT_TRUE(notice->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = notice->frameGeometry();
    const QPoint centred(screen.left() + std::max(0, (screen.width() - outer.width()) / 2),
                         screen.top() + std::max(0, (screen.height() - outer.height()) / 2));
    // The frame's width is known only once the window is on screen, so the
    // placement may be off by that much.
    const int frameWidth = outer.width() - notice->width();
    EXPECT_LE(std::abs(outer.left() - centred.x()), frameWidth) << outer.left();
    EXPECT_LE(std::abs(outer.top() - centred.y()), frameWidth) << outer.top();
    EXPECT_EQ(QApplication::activeWindow(), notice.get());
    EXPECT_EQ(QApplication::focusWidget(), thankYou()) << "\"&Thank You\" is not focused";

    // The user drags it elsewhere and dismisses it; it comes back there.
    notice->move(30, 40);
    const QPoint left = notice->frameGeometry().topLeft();
    notice->Button1Click();
    processEvents();
    EXPECT_FALSE(notice->isVisible());
    remind(QStringLiteral("Feed the cat"));
    EXPECT_EQ(notice->frameGeometry().topLeft(), left);
    EXPECT_EQ(memoTextOf(*notice), "Feed the cat");
}

// The notice takes the focus as it appears; keys typed for another window in
// that moment must not dismiss it unread. After a second they do, and a
// pointer click does at once.
TEST_F(NoticeWindowTest, KeysDismissItOnlyAfterItsFirstSecond)
{
    struct Row
    {
        const char *how;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    const Row rows[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
        {"Space", Qt::Key_Space, Qt::NoModifier, " "},
        {"Alt+T", Qt::Key_T, Qt::AltModifier, ""},
    };
    for (const Row &row : rows) {
        const QString message = QStringLiteral("Dismissed by ") + QLatin1String(row.how);
        remind(message);
        ASSERT_EQ(QApplication::focusWidget(), thankYou()) << row.how;
        Input::pressKey(row.key, row.modifiers, QLatin1String(row.text));
        processEvents();
        EXPECT_TRUE(notice->isVisible()) << row.how << " at once dismissed it";
        clock->advance(999);
        Input::pressKey(row.key, row.modifiers, QLatin1String(row.text));
        processEvents();
        EXPECT_TRUE(notice->isVisible()) << row.how << " within the first second dismissed it";
        clock->advance(1);
        Input::pressKey(row.key, row.modifiers, QLatin1String(row.text));
        processEvents();
        EXPECT_FALSE(notice->isVisible()) << row.how << " after a second left it up";
        EXPECT_EQ(memoTextOf(*notice), message) << "dismissing changed the text";
    }

    remind(QStringLiteral("Clicked away"));
    Input::click(thankYou());
    processEvents();
    EXPECT_FALSE(notice->isVisible()) << "a click at once left it up";

    // A message added to the shown notice does not start the grace again.
    remind(QStringLiteral("First"));
    clock->advance(1000);
    remind(QStringLiteral("Second"));
    Input::pressKey(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    processEvents();
    EXPECT_FALSE(notice->isVisible()) << "an added message made Space wait again";
}

TEST_F(NoticeWindowTest, AMessageDueWhileShownIsAddedBelowWithoutMovingOrActivatingIt)
{
    remind(QStringLiteral("Call the bank"));
    const QPoint shownAt = notice->frameGeometry().topLeft();
    Input::activate(host->area());
    ASSERT_EQ(QApplication::activeWindow(), host->area());

    remind(QStringLiteral("Feed the cat"));
    EXPECT_EQ(memoTextOf(*notice), "Call the bank\nFeed the cat");
    EXPECT_EQ(notice->frameGeometry().topLeft(), shownAt) << "moved";
    EXPECT_EQ(QApplication::activeWindow(), host->area()) << "took the focus";
    for (QTextBlock block = memoOf(*notice)->document()->begin(); block.isValid();
         block = block.next())
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
            << block.text().toStdString() << " is not centred";

    // Dismissed: the next message starts afresh.
    notice->Button1Click();
    remind(QString());
    EXPECT_EQ(memoTextOf(*notice), "") << "an empty message shows an empty area";
    remind(QStringLiteral("Water the plants"));
    EXPECT_EQ(memoTextOf(*notice), "\nWater the plants");
}

// The notice is spoken as an alert when it comes up; a message added while it
// is up reaches the reader only as an announcement of its own, whatever
// window has the focus, and nothing else moves.
TEST_F(NoticeWindowTest, EveryAddedMessageIsAnnouncedWhereverTheFocusIs)
{
    AccessibilityEvents reader;
    const auto notifications = [&] {
        return reader.of(QAccessible::ObjectShow, QAccessible::Notification);
    };

    remind(QStringLiteral("Call the bank"));
    EXPECT_TRUE(notifications().empty()) << "the alert itself tells the first message";

    struct Case
    {
        const char *name;
        bool focusElsewhere;
        QString message;
    };
    const Case cases[] = {
        {"added while the workspace has the focus", true, QStringLiteral("Feed the cat")},
        {"added while the notice has the focus", false, QStringLiteral("Water the plants")},
        {"an empty message", true, QString()},
    };
    std::size_t told = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.focusElsewhere)
            Input::activate(host->area());
        else
            Input::activate(notice.get());
        QWidget *active = QApplication::activeWindow();
        QWidget *focused = QApplication::focusWidget();
        const QPoint shownAt = notice->frameGeometry().topLeft();

        remind(c.message);
        const std::vector<AccessibilityEventRecord> heard = notifications();
        ASSERT_EQ(heard.size(), told + 1) << "the added message was not announced once";
        const AccessibilityEventRecord &last = heard.back();
        EXPECT_EQ(last.name, "Reminder From Kelvane");
        EXPECT_EQ(last.description, c.message);
        EXPECT_FALSE(last.invisible);
        EXPECT_EQ(last.parentObject, notice.get()) << "not told as the notice's";
        EXPECT_EQ(QApplication::activeWindow(), active) << "the announcement moved the focus";
        EXPECT_EQ(QApplication::focusWidget(), focused);
        EXPECT_EQ(notice->frameGeometry().topLeft(), shownAt);
        told = heard.size();
    }

    // Dismissed and shown anew: the alert speaks again, no announcement.
    notice->Button1Click();
    remind(QStringLiteral("Lock the door"));
    EXPECT_EQ(notifications().size(), told);
}

// A window manager may minimise the notice although its frame has no
// minimise box; minimised, it would hide every later reminder.
TEST_F(NoticeWindowTest, AMinimisedNoticeComesBackForTheNextReminderWhereItWas)
{
    remind(QStringLiteral("Call the bank"));
    notice->move(30, 40);
    const QPoint shownAt = notice->frameGeometry().topLeft();
    notice->showMinimized();
    processEvents();
    ASSERT_TRUE(notice->isMinimized());

    remind(QStringLiteral("Feed the cat"));
    EXPECT_FALSE(notice->isMinimized()) << "still minimised";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->frameGeometry().topLeft(), shownAt) << "moved";
    EXPECT_EQ(memoTextOf(*notice), "Call the bank\nFeed the cat")
        << "minimised is not dismissed: the first message stays";
}

// A reminder read from a file can hold megabytes; the memo is given no more
// than it can show, so the notice stays quick.
TEST_F(NoticeWindowTest, AHugeMessageShowsItsBeginning)
{
    const QString huge = QStringLiteral("Pay the rent ").repeated(80000); // over 1 MB
    remind(huge);
    const QString shown = memoTextOf(*notice);
    EXPECT_TRUE(shown.startsWith(huge.left(1000)));
    EXPECT_LT(shown.size(), 10000);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "no sign that the message goes on";
    remind(QStringLiteral("Feed the cat"));
    EXPECT_TRUE(memoTextOf(*notice).endsWith(QStringLiteral("\nFeed the cat")));
}

TEST_F(NoticeWindowTest, AScrollBarOnlyWhenAddedMessagesDoNotFit)
{
    QScrollBar *bar = memoOf(*notice)->verticalScrollBar();
    // One message alone is cut off at the foot of the area, as always.
    remind(QStringLiteral("A message much longer than the window is wide. ").repeated(40));
    EXPECT_FALSE(bar->isVisible()) << "a scroll bar for a single message";
    notice->Button1Click();

    remind(QStringLiteral("First"));
    remind(QStringLiteral("Second"));
    EXPECT_FALSE(bar->isVisible()) << "a scroll bar for two short lines";
    for (int i = 3; i <= 20; ++i)
        remind(QStringLiteral("Message %1").arg(i));
    EXPECT_TRUE(bar->isVisible()) << "20 lines do not fit in 145 pixels";
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(memoTextOf(*notice).count(QLatin1Char('\n')), 19);
}

// A screen reader announces an alert with its caption and description as it
// appears: the notice is one, and its description is what it shows.
TEST_F(NoticeWindowTest, ScreenReadersReadItAsAnAlertWithItsMessages)
{
    remind(QStringLiteral("Call the bank"));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(notice.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::AlertMessage);
    EXPECT_EQ(window->text(QAccessible::Name), "Reminder From Kelvane");
    EXPECT_EQ(window->text(QAccessible::Description), "Call the bank");

    remind(QStringLiteral("Feed the cat"));
    EXPECT_EQ(window->text(QAccessible::Description), "Call the bank\nFeed the cat")
        << "the added message is not in the description";

    QAccessibleInterface *memo = QAccessible::queryAccessibleInterface(memoOf(*notice));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->state().readOnly);
    QAccessibleTextInterface *text = memo->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "Call the bank\nFeed the cat");

    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(thankYou());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), "Thank You");
    EXPECT_EQ(button->role(), QAccessible::Button);
}
