#include "reminders/form1.h"
#include "ui_form1.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "classic/announcement.h"
#include "classic/dispatcher.h"
#include "classic/formaccessible.h"
#include "classic/monitors.h"
#include "time/clock.h"

TForm1 *Form1 = nullptr;

namespace {
// The memo lays out what it holds in full, on every change and repaint; far
// more than the area can show of one message would only cost time (a message
// read from a file can be megabytes long).
constexpr qsizetype MaxShownMessageLength = 4096;

QString shownMessage(const QString &message)
{
    if (message.size() <= MaxShownMessageLength)
        return message;
    qsizetype cut = MaxShownMessageLength;
    if (message.at(cut - 1).isHighSurrogate())
        --cut;
    return message.left(cut) + QChar(0x2026);
}

// A screen reader announces an alert as it appears: its caption and, as its
// description, the messages it shows.
class NoticeAccessible final : public FormAccessible
{
public:
    explicit NoticeAccessible(TForm1 *notice)
        : FormAccessible(notice, QAccessible::AlertMessage), m_notice(notice)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return m_notice->memoText();
        return FormAccessible::text(t);
    }

private:
    TForm1 *m_notice;
};

QAccessibleInterface *noticeAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("TForm1"))
        return nullptr;
    auto *notice = qobject_cast<TForm1 *>(object);
    return notice ? new NoticeAccessible(notice) : nullptr;
}

bool isKeyEvent(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::Shortcut;
}
} // namespace

TForm1::TForm1(QWidget *parent)
    : Form(FormStyle::StayOnTop, parent), ui(std::make_unique<Ui::Form1>()),
      m_announcer(std::make_unique<Announcer>(this))
{
    // Qt's list of accessibility factories is process-wide and holds each
    // factory once.
    QAccessible::installFactory(noticeAccessible);
    Form1 = this;
    ui->setupUi(this);
    resize(427, 175);
    setDialogBorder();
    setPosition(FormPosition::ScreenCenter);
    // The memo shows its text on the menu colour, like a label.
    QPalette memoPalette = ui->Memo1->palette();
    memoPalette.setBrush(QPalette::Base, palette().brush(QPalette::Window));
    ui->Memo1->setPalette(memoPalette);
    // Nobody edits the memo: an undo record of every message would only grow.
    ui->Memo1->document()->setUndoRedoEnabled(false);
    ui->Button1->setFocus();
    // Keys reach the focused control, or the window when none has the focus.
    for (QObject *target : {static_cast<QObject *>(this), static_cast<QObject *>(ui->Memo1),
                            static_cast<QObject *>(ui->Button1)})
        target->installEventFilter(this);
    Dispatcher::connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button1Click()
{
    closeForm();
}

void TForm1::showReminder(const QString &message)
{
    // Shown means not dismissed yet: "&Thank You" is the only way it hides.
    const bool added = isVisible();
    if (added) {
        addMessage(shownMessage(message));
    } else {
        startMessages(shownMessage(message));
        m_shownAtMs = Clock::instance().msecsSinceEpoch();
    }
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // The first message is spoken as the alert appears; one added to the
    // alert that is up must be announced, wherever the focus is.
    if (added)
        m_announcer->announce(shownMessage(message));
    // Minimised all the same (a window manager need not honour the frame's
    // lack of a minimise box): it would hide every later reminder. Back in its
    // normal state where it was, like a first showing but not moved.
    if (isVisible() && isMinimized())
        showNormal();
    showForm();
}

void TForm1::startMessages(const QString &message)
{
    ui->Memo1->setPlainText(message);
    QTextCursor cursor(ui->Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    // One message shows as the layout has it, cut off at the foot.
    ui->Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TForm1::addMessage(const QString &message)
{
    // Only the new block is laid out: setting the whole joined text again
    // would lay every earlier message out anew for each one added, and many
    // reminders due together would stall the program.
    QTextCursor cursor(ui->Memo1->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat centred = cursor.blockFormat();
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(message);
    // Added messages may need a scroll bar so that none is hidden.
    ui->Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool TForm1::inKeyGrace() const
{
    // A clock set back meanwhile ends the grace rather than stretching it.
    const qint64 elapsed = Clock::instance().msecsSinceEpoch() - m_shownAtMs;
    return elapsed >= 0 && elapsed < KeyGraceMs;
}

QScreen *TForm1::placementScreen() const
{
    return Monitors::whereUserWorks();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && isKeyEvent(event) && inKeyGrace())
        return true;
    return Form::eventFilter(watched, event);
}

QString TForm1::memoText() const
{
    return ui->Memo1->toPlainText();
}
