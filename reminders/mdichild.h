#pragma once

// A reminder window: one time of day and one message. "&Ok" arms it; while
// armed, every tick of its timer runs the due test, and in the due second the
// message goes to the shared notice window. It stays armed for the next day.

#include "ansitext.h"
#include "form.h"

#include <QDateTime>
#include <memory>

namespace Ui {
class MDIChild;
}

class BitBtn;
class MaskEdit;
class QLineEdit;
class Timer;

class TMDIChild final : public Form
{
    Q_OBJECT

public:
    explicit TMDIChild(QWidget *parent = nullptr);
    ~TMDIChild() override;
    Q_DISABLE_COPY_MOVE(TMDIChild)

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Timer1Timer();
    void FormClose(CloseAction &action);

    // Fills the window from a reminder file's lines (the transfer slots): the
    // texts are shown decoded, and saved back with their original bytes as
    // long as the user leaves them as they are.
    void loadReminder(const QByteArray &message, const QByteArray &time);

    bool armed() const;

    MaskEdit *timeField() const;
    QLineEdit *messageField() const;
    BitBtn *okButton() const;
    BitBtn *cancelButton() const;
    BitBtn *saveButton() const;
    Timer *timer1() const { return m_timer1; }

protected:
    void formClose(CloseAction &action) override { FormClose(action); }

private:
    void setActiveReminderCount(int count);
    QByteArray messageBytes() const;
    QByteArray timeBytes() const;

    std::unique_ptr<Ui::MDIChild> ui;
    Timer *m_timer1;
    AnsiText m_loadedMessage;
    AnsiText m_loadedTime;
    // The last second (since the epoch) that the due test has looked at.
    qint64 m_lastCheckedSecond = 0;
    // A time text whose conversion error has been reported: not reported
    // again until the text changes or the window is armed anew.
    QString m_reportedText;
    bool m_hasReportedText = false;
};
