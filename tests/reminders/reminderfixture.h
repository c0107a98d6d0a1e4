#pragma once

// What the reminder window and notice tests share: the application with a
// manual clock, the one notice window, a fake main window holding the
// reminder windows, the plain locale, and input as the keyboard and the
// mouse give it.

#include "appfixture.h"
#include "core/localetimesettings.h"
#include "fakereminderhost.h"
#include "input.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <ostream>

class TForm1;
class TMDIChild;
class QWidget;

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QDateTime &time, std::ostream *out);

class ReminderFixture : public AppFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the wall clock to a local time of day on the fixture's first day
    // (2000-01-01, a day plus `days` later).
    void setTimeOfDay(int hour, int minute, int second, int ms = 0, int days = 0);
    // Lets time pass until the wall clock reads the local time given (the
    // ticks on the way are delivered).
    void advanceTo(const QDateTime &wallTime);

    // A new reminder window in the workspace with the focus in its time field.
    TMDIChild *newWindow();
    // A new window with `time` typed into its time field and `message` into
    // its message field, armed by "&Ok".
    TMDIChild *armedWindow(const QString &typedTime, const QString &message);

    // The messages the notice window showed, with the wall-clock time, as
    // its memo shows them.
    struct Notice
    {
        QDateTime at;
        QString message;
        int id = 0;
    };
    QList<Notice> notices;
    QStringList noticeMessages() const;

    std::unique_ptr<TForm1> notice;
    std::unique_ptr<FakeReminderHost> host;

private:
    void noteNewMessages();

    int m_lastNotice = 0;
};
