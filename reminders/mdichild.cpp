#include "mdichild.h"
#include "ui_mdichild.h"

#include "bitbtn.h"
#include "clock.h"
#include "dispatcher.h"
#include "form1.h"
#include "hint.h"
#include "localetimesettings.h"
#include "mainstate.h"
#include "maskedit.h"
#include "reminderhost.h"
#include "timer.h"
#include "timetext.h"

#include <QFont>
#include <QLineEdit>

namespace {
// A tick looks back over the seconds it missed, but never more than a day.
constexpr qint64 MaxCatchUpSeconds = 24 * 60 * 60;

// Every armed window asks for the same second at each tick: convert it once.
TimeOfDay localTimeOfDay(qint64 secondSinceEpoch)
{
    static qint64 cachedSecond = -1;
    static TimeOfDay cached;
    if (secondSinceEpoch != cachedSecond) {
        const QTime time = QDateTime::fromSecsSinceEpoch(secondSinceEpoch).time();
        cached = TimeOfDay{time.hour(), time.minute(), time.second(), 0};
        cachedSecond = secondSinceEpoch;
    }
    return cached;
}
} // namespace

TMDIChild::TMDIChild(QWidget *parent)
    : Form(FormStyle::MdiChild, parent), ui(std::make_unique<Ui::MDIChild>()),
      m_timer1(new Timer(this))
{
    ui->setupUi(this);
    QFont systemFont(QStringLiteral("System"));
    systemFont.setPixelSize(13);
    systemFont.setBold(true);
    setFont(systemFont);
    Hint::applyLayoutHints(this);
    ui->MaskEdit1->assignText(QStringLiteral("  :  :    "));

    m_timer1->setInterval(1000);
    m_timer1->setEnabled(false);
    connect(m_timer1, &Timer::timeout, this, handler(this, &TMDIChild::Timer1Timer));
    connect(ui->BitBtn1, &QPushButton::clicked, this, handler(this, &TMDIChild::BitBtn1Click));
    connect(ui->BitBtn2, &QPushButton::clicked, this, handler(this, &TMDIChild::BitBtn2Click));
    connect(ui->BitBtn3, &QPushButton::clicked, this, handler(this, &TMDIChild::BitBtn3Click));

    Dispatcher::run([this] { FormCreate(); });
}

TMDIChild::~TMDIChild() = default;

void TMDIChild::FormCreate()
{
    setOuterSize(194, 185);
}

void TMDIChild::setActiveReminderCount(int count)
{
    Main::ActiveReminderCount = count <= 0 ? 0 : count;
    if (ReminderHost *host = ReminderHost::instance())
        host->setStatusPanelText(1, QString::number(Main::ActiveReminderCount));
}

void TMDIChild::BitBtn1Click()
{
    m_timer1->setEnabled(true);
    m_lastCheckedSecond = Clock::instance().msecsSinceEpoch() / 1000;
    m_hasReportedText = false;
    setActiveReminderCount(Main::ActiveReminderCount + 1);
    ui->BitBtn1->setEnabled(false);
    ui->BitBtn2->setEnabled(true);
}

void TMDIChild::BitBtn2Click()
{
    m_timer1->setEnabled(false);
    setActiveReminderCount(Main::ActiveReminderCount - 1);
    ui->BitBtn1->setEnabled(true);
    ui->BitBtn2->setEnabled(false);
}

void TMDIChild::Timer1Timer()
{
    const qint64 now = Clock::instance().msecsSinceEpoch() / 1000;
    const QString text = ui->MaskEdit1->reminderTimeText();

    // The clock was set back: this second comes again and is checked again.
    if (now < m_lastCheckedSecond)
        m_lastCheckedSecond = now - 1;
    const qint64 first = std::max(m_lastCheckedSecond + 1, now - MaxCatchUpSeconds + 1);
    if (first > now)
        return; // a second is never checked twice
    m_lastCheckedSecond = now;

    if (m_hasReportedText && text == m_reportedText)
        return; // reported already; the user is correcting it or will cancel
    // Marked before the test: a conversion error leaves it set, so the ticks
    // that come while the report is open (and after) do not report it again.
    m_reportedText = text;
    m_hasReportedText = true;
    const LocaleTimeSettings &locale = LocaleTimeSettings::current();
    bool due = false;
    for (qint64 second = first; second <= now && !due; ++second)
        due = IsReminderDue(localTimeOfDay(second), text, locale);
    m_hasReportedText = false;

    if (due && Form1)
        Form1->showReminder(ui->Edit1->text());
}

void TMDIChild::BitBtn3Click()
{
    Main::ReminderMessage = messageBytes();
    Main::ReminderTime = timeBytes();
    ReminderHost *host = ReminderHost::instance();
    if (!host)
        return;
    host->SaveAs1Click();
    setWindowTitle(host->saveDialogFileName());
}

void TMDIChild::FormClose(CloseAction &action)
{
    action = CloseAction::Free;
    // The count always equals the number of armed windows.
    if (armed()) {
        m_timer1->setEnabled(false);
        setActiveReminderCount(Main::ActiveReminderCount - 1);
    }
}

void TMDIChild::loadReminder(const QByteArray &message, const QByteArray &time)
{
    m_loadedMessage = AnsiText::fromBytes(message);
    m_loadedTime = AnsiText::fromBytes(time);
    ui->Edit1->setText(m_loadedMessage.display);
    ui->MaskEdit1->assignText(m_loadedTime.display);
}

QByteArray TMDIChild::messageBytes() const
{
    return m_loadedMessage.bytesFor(ui->Edit1->text());
}

QByteArray TMDIChild::timeBytes() const
{
    return m_loadedTime.bytesFor(ui->MaskEdit1->reminderTimeText());
}

bool TMDIChild::armed() const
{
    return m_timer1->enabled();
}

MaskEdit *TMDIChild::timeField() const
{
    return ui->MaskEdit1;
}

QLineEdit *TMDIChild::messageField() const
{
    return ui->Edit1;
}

BitBtn *TMDIChild::okButton() const
{
    return ui->BitBtn1;
}

BitBtn *TMDIChild::cancelButton() const
{
    return ui->BitBtn2;
}

BitBtn *TMDIChild::saveButton() const
{
    return ui->BitBtn3;
}
