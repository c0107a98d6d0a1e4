#include "reminderfixture.h"

#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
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
    QObject::connect(notice.get(), &TForm1::reminderShown, notice.get(),
                     [this](const QString &message) {
                         notices.append(Notice{clock->now(), message});
                     });
    host = std::make_unique<FakeReminderHost>();
    Input::activate(host->area());
}

void ReminderFixture::TearDown()
{
    host->area()->closeAllSubWindows();
    processEvents();
    host.reset();
    notice.reset();
    AppFixture::TearDown();
}

void ReminderFixture::setTimeOfDay(int hour, int minute, int second, int ms, int days)
{
    clock->setNow(localTime(2000, 1, 1, hour, minute, second, ms).addDays(days));
}

void ReminderFixture::advanceTo(const QDateTime &wallTime)
{
    const qint64 step = wallTime.toMSecsSinceEpoch() - clock->msecsSinceEpoch();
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

QStringList ReminderFixture::noticeMessages() const
{
    QStringList messages;
    for (const Notice &n : notices)
        messages.append(n.message);
    return messages;
}
