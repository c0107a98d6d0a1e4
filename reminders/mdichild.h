#pragma once

// A reminder window: one time of day and one message. "&Ok" arms it; while
// armed, its timer ticks in its due second and the message goes to the shared
// notice window. It stays armed for the next day.

#include <memory>

#include <QString>

#include "classic/form.h"
#include "core/ansitext.h"
#include "reminders/remindertimer.h"

namespace Ui {
class MDIChild;
}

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
    void loadReminder(const AnsiText &message, const QByteArray &time);

    // Titles the window with a text from a file. Only the start that the
    // window can lay out is decoded into the title; the whole caption is kept
    // in its bytes.
    void setCaption(const AnsiText &caption);
    // The window's caption whole: the title, or the whole of a caption set
    // from a file whose start the title holds.
    QString caption() const;

    bool armed() const;
    // Arms the window as "&Ok" does, at a moment already past (the end of a
    // desktop session that kept it): its first tick looks at every second
    // since, as after a suspend, so a due second missed meanwhile fires once.
    void armSince(qint64 utcSecond);

    // The reminder's message: the message field's text, and the rest of a
    // message read from a file too long for the field to lay out (the field
    // is read-only then).
    QString message() const;
    // The message and time text as bytes to save: as they came from a file
    // while the user leaves them as they are.
    QByteArray messageBytes() const;
    QByteArray timeBytes() const;

    // A caption as it is laid out for display (the frame, the window list):
    // line breaks shown as blanks, and only as much as any display can show.
    // The caption itself stays whole.
    static QString shownCaption(const QString &caption);

protected:
    void formClose(CloseAction &action) override { FormClose(action); }
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActiveReminderCount(int count);
    // Tells the time field the widest texts it can show in this locale.
    void markWidestTimes();
    void fitFrame();
    void fitFrameSize();
    void showCaptionInFrame();

    std::unique_ptr<Ui::MDIChild> ui;
    AnsiText m_loadedMessage;
    AnsiText m_loadedTime;
    // A caption from a file too long for the title, and the start of it that
    // the title was given.
    AnsiText m_longCaption;
    QString m_longCaptionStart;

    // Armed, it ticks when the due second of the time text is to be worked
    // out and in that second.
    ReminderTimer m_timer1;
    // The report of a time that does not convert is open.
    bool m_conversionReportOpen = false;
};
