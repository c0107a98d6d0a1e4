#include "reminderfixture.h"

#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QDateTime &time, std::ostream *out)
{
    *out << time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz t")).toStdString();
}

void ReminderFixture::SetUp()
{
    AppFixture::SetUp();
    app->setTitle(QStringLiteral("Kelvane"));
    notice = std::make_unique<TForm1>();
    QObject::connect(memoOf(*notice)->document(), &QTextDocument::contentsChanged, notice.get(),
                     [this] { noteNewMessages(); });
    host = std::make_unique<FakeReminderHost>();
    Input::activate(host->area());
}

void ReminderFixture::TearDown()
{
    host->area()->closeAllSubWindows();
    // Events left over from closing are handled while host and notice still exist.
    processEvents();
    host.reset();
    notice.reset();
    AppFixture::TearDown();
}

void ReminderFixture::setTimeOfDay(int hour, int minute, int second, int ms, int days)
{
    // Days count from 1 January 2000, so days = 1 means 2 January.
    clock->setNow(localTime(2000, 1, 1, hour, minute, second, ms).addDays(days));
}

void ReminderFixture::advanceTo(const QDateTime &wallTime)
{
    const qint64 step = wallTime.toMSecsSinceEpoch() - clock->msecsSinceEpoch();
    // A failed assertion leaves only this function; the calling test runs on with the clock
    // unmoved.
    ASSERT_GE(step, 0) << "time runs forward only";
    clock->advance(step);
}

TMDIChild *ReminderFixture::newWindow()
{
    TMDIChild *window = host->newReminderWindow();
    processEvents();
    timeFieldOf(*window)->setFocus(Qt::OtherFocusReason);
    return window;
}

TMDIChild *ReminderFixture::armedWindow(const QString &typedTime, const QString &message)
{
    TMDIChild *window = newWindow();
    Input::type(typedTime);
    messageFieldOf(*window)->setFocus(Qt::TabFocusReason);
    Input::type(message);
    window->BitBtn1Click();
    return window;
}

namespace {

// A block of the notice's memo already noted, with the notice it shows.
class NotedBlock final : public QTextBlockUserData
{
public:
    explicit NotedBlock(int notice) : notice(notice) {}
    const int notice;
};

} // namespace

void ReminderFixture::noteNewMessages()
{
    // The notice shows a message as blocks of its memo that were not there:
    // the first message replaces the memo's text, each later one adds a block
    // below. New blocks side by side are one message (a message may hold a
    // line break); a noted block's text is read again, as it is filled in
    // after it was made.
    QHash<int, QStringList> texts;
    bool lastWasNew = false;
    QTextDocument *memo = memoOf(*notice)->document();
    for (QTextBlock block = memo->begin(); block.isValid(); block = block.next()) {
        const auto *noted = static_cast<const NotedBlock *>(block.userData());
        const bool isNew = !noted;
        if (isNew) {
            if (!lastWasNew)
                notices.append(Notice{clock->now(), QString(), ++m_lastNotice});
            block.setUserData(new NotedBlock(m_lastNotice)); // the block owns it
            noted = static_cast<const NotedBlock *>(block.userData());
        }
        lastWasNew = isNew;
        texts[noted->notice].append(block.text());
    }
    for (Notice &n : notices) {
        if (texts.contains(n.id))
            n.message = texts.value(n.id).join(QLatin1Char('\n'));
    }
}

QStringList ReminderFixture::noticeMessages() const
{
    QStringList messages;
    for (const Notice &n : notices)
        messages.append(n.message);
    return messages;
}
