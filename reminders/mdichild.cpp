#include "reminders/mdichild.h"
#include "ui_mdichild.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "classic/dispatcher.h"
#include "classic/hint.h"
#include "controls/bitbtn.h"
#include "controls/longtextedit.h"
#include "core/reminderfile.h"
#include "core/timetext.h"
#include "look/classicfonts.h"
#include "look/frametitlestyle.h"
#include "look/textfit.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/reminderhost.h"
#include "state/mainstate.h"

namespace {
// The layout's client area: every control shows whole in it.
constexpr QSize LayoutClientSize(186, 165);
} // namespace

TMDIChild::TMDIChild(QWidget *parent)
    : Form(FormStyle::MdiChild, parent), ui(std::make_unique<Ui::MDIChild>())
{
    // The layout's font, mapped already and set before the controls exist:
    // they take it as they are made, and the polish finds nothing to map
    // (each new font would go through every control again).
    QFont systemFont(QStringLiteral("System"));
    systemFont.setPixelSize(13);
    systemFont.setBold(true);
    setFont(ClassicFonts::map(systemFont));
    ui->setupUi(this);
    Hint::applyLayoutHints(this);
    ui->MaskEdit1->assignText(QStringLiteral("  :  :    "));
    markWidestTimes();
    LocaleTimeSettings::onChange(this, [this] { markWidestTimes(); });

    m_timer1.setOnTimer([this] { Timer1Timer(); });
    Dispatcher::connect(ui->BitBtn1, &QPushButton::clicked, this, &TMDIChild::BitBtn1Click);
    Dispatcher::connect(ui->BitBtn2, &QPushButton::clicked, this, &TMDIChild::BitBtn2Click);
    Dispatcher::connect(ui->BitBtn3, &QPushButton::clicked, this, &TMDIChild::BitBtn3Click);
    // The due second is worked out again only when the time text or the
    // rules that read it change, not at every tick.
    Dispatcher::connect(ui->MaskEdit1, &QLineEdit::textChanged, this,
                        [this] { m_timer1.forgetDueSecond(); });
    LocaleTimeSettings::onChange(this, [this] { m_timer1.forgetDueSecond(); });

    Dispatcher::run([this] { FormCreate(); });
}

TMDIChild::~TMDIChild() = default;

void TMDIChild::markWidestTimes()
{
    // The field shows eight digits, two separators and two letters of a
    // designator. At the window's showing it makes room for the widest of
    // those texts where the style's frame would leave too little.
    const LocaleTimeSettings &locale = LocaleTimeSettings::current();
    const QString digits = QStringLiteral("00") + locale.timeSeparator + QStringLiteral("00") +
                           locale.timeSeparator + QStringLiteral("00");
    const QString times = digits + locale.amDesignator.left(2).toUpper() + QLatin1Char('\n') +
                          digits + locale.pmDesignator.left(2).toUpper();
    ui->MaskEdit1->setProperty(TextFit::WidestTextProperty, times);
}

void TMDIChild::FormCreate()
{
    setOuterSize(194, 185);
}

bool TMDIChild::event(QEvent *event)
{
    // Whichever workspace takes the window, its frame is fixed in size and has
    // no maximize box.
    if (event->type() == QEvent::ParentChange)
        fitFrame();
    const bool handled = Form::event(event);
    // Also after the frame's own watch, had it seen the change first.
    if (event->type() == QEvent::WindowTitleChange)
        showCaptionInFrame();
    return handled;
}

bool TMDIChild::eventFilter(QObject *watched, QEvent *event)
{
    // A press in the window or its frame brings it to the front, also when it
    // is the active window already: Tile stacks that one in its place.
    if (event->type() == QEvent::MouseButtonPress) {
        if (QMdiSubWindow *frame = mdiFrame())
            frame->raise();
    }
    // The frame copies a new caption whole and elides it on every repaint: it
    // is given the caption to show first, and then leaves the title it did
    // not copy alone.
    if (watched == this) {
        if (event->type() == QEvent::WindowTitleChange)
            showCaptionInFrame();
        return false;
    }
    // The frame's borders and title bar follow its style and font: whenever
    // they may have changed, the client area is fitted again.
    if (watched == mdiFrame()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Enter on the active window's icon brings the window back.
            if (const auto *key = static_cast<QKeyEvent *>(event);
                mdiFrame()->isMinimized() &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                mdiFrame()->showNormal();
                return true;
            }
            break;
        case QEvent::ContentsRectChange:
            fitFrameSize();
            break;
        case QEvent::Show:
            fitFrameSize();
            // Installed last, so seen before the frame's own watch.
            installEventFilter(this);
            break;
        default:
            break;
        }
    }
    return Form::eventFilter(watched, event);
}

void TMDIChild::fitFrame()
{
    QMdiSubWindow *frame = mdiFrame();
    if (!frame)
        return;
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    frame->setStyle(FrameTitleStyle::shared());
    // A window of a fixed size has no Size to offer, and the workspace's
    // windows stay among each other: no Stay on Top either. The frame shows
    // and hides the items it has by its state; these it no longer has.
    QMenu *systemMenu = frame->systemMenu();
    const QStringList notOffered = {QCoreApplication::translate("QMdiSubWindow", "&Size"),
                                    QCoreApplication::translate("QMdiSubWindow", "Stay on &Top")};
    for (QAction *item : systemMenu->actions()) {
        if (notOffered.contains(item->text()))
            systemMenu->removeAction(item);
    }
    frame->installEventFilter(this);
    fitFrameSize();
    showCaptionInFrame();
}

void TMDIChild::fitFrameSize()
{
    QMdiSubWindow *frame = mdiFrame();
    // A minimized frame is an icon of the workspace's own size.
    if (!frame || !outerSize().isValid() || frame->isMinimized())
        return;
    // The outer size asked for, unless this frame's title bar and borders are
    // thicker than those it was meant for: then as large as the layout needs.
    const QMargins margins = frame->contentsMargins();
    const QSize needed = LayoutClientSize +
                         QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize fitted = outerSize().expandedTo(needed);
    if (frame->minimumSize() != fitted || frame->maximumSize() != fitted)
        frame->setFixedSize(fitted);
}

void TMDIChild::showCaptionInFrame()
{
    QMdiSubWindow *frame = mdiFrame();
    if (!frame)
        return;
    // The frame would keep its last title for an empty one and drops a "[*]"
    // as its modified mark: it is given the caption to show as it is.
    QString shown = shownCaption(windowTitle());
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    if (frame->windowTitle() != shown)
        frame->setWindowTitle(shown);
}

QString TMDIChild::shownCaption(const QString &caption)
{
    QString shown = caption;
    if (shown.size() > AnsiText::ShownCaptionLength) {
        qsizetype cut = AnsiText::ShownCaptionLength;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown.truncate(cut);
        shown.append(QChar(0x2026));
    }
    // A caption is one line: a message from a file with LF line ends holds
    // line feeds.
    for (QChar &c : shown) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return shown;
}

void TMDIChild::setActiveReminderCount(int count)
{
    Main::ActiveReminderCount = count <= 0 ? 0 : count;
    if (ReminderHost *host = ReminderHost::of(this))
        host->setStatusPanelText(1, QString::number(Main::ActiveReminderCount));
}

void TMDIChild::BitBtn1Click()
{
    m_timer1.setEnabled(true);
    setActiveReminderCount(Main::ActiveReminderCount + 1);
    ui->BitBtn1->setEnabled(false);
    ui->BitBtn2->setEnabled(true);
}

void TMDIChild::armSince(qint64 utcSecond)
{
    BitBtn1Click();
    m_timer1.lookSince(utcSecond);
}

void TMDIChild::BitBtn2Click()
{
    m_timer1.setEnabled(false);
    setActiveReminderCount(Main::ActiveReminderCount - 1);
    ui->BitBtn1->setEnabled(true);
    ui->BitBtn2->setEnabled(false);
}

void TMDIChild::Timer1Timer()
{
    if (m_timer1.dueSecondWanted()) {
        // A time that does not convert fails every tick and is reported
        // every tick, so an armed window that can never fire does not look
        // like one that will; the ticks that come while its report is open
        // fail without a second report over it.
        if (m_conversionReportOpen)
            return;
        int second = ReminderTimer::NoSecond;
        const QPointer<TMDIChild> alive(this);
        m_conversionReportOpen = true;
        // The due test compares the time the text names with the current
        // time second by second, so the one second of the day it names is
        // the only one ever due.
        const bool converted = Dispatcher::run([this, &second] {
            second =
                ParseTimeOfDay(ui->MaskEdit1->reminderTimeText(), LocaleTimeSettings::current())
                    .secondOfDay();
        });
        // The window may have been closed while the report was open.
        if (!alive)
            return;
        m_conversionReportOpen = false;
        if (!converted)
            return;
        m_timer1.setDueSecond(second);
    }
    if (m_timer1.dueNow() && Form1)
        Form1->showReminder(message());
}

void TMDIChild::BitBtn3Click()
{
    Main::ReminderMessage = messageBytes();
    Main::ReminderTime = timeBytes();
    ReminderHost *host = ReminderHost::of(this);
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
        m_timer1.setEnabled(false);
        setActiveReminderCount(Main::ActiveReminderCount - 1);
    }
}

void TMDIChild::loadReminder(const AnsiText &message, const QByteArray &time)
{
    m_loadedMessage = message;
    m_loadedTime = AnsiText::fromBytes(time);
    ui->Edit1->setWholeText(m_loadedMessage);
    // A field given a text shows it from its first character.
    ui->Edit1->setCursorPosition(0);
    // The field keeps ten characters of whatever it is given: a long time
    // text is never decoded whole for it.
    ui->MaskEdit1->assignText(
        timeTextForField(m_loadedTime, LocaleTimeSettings::current().timeSeparator));
}

void TMDIChild::setCaption(const AnsiText &caption)
{
    // The title holds as much as the message field does; a longer caption is
    // decoded whole only when it is asked for whole.
    bool whole = false;
    setWindowTitle(caption.start(LongTextEdit::FieldLength, &whole));
    m_longCaption = whole ? AnsiText() : caption;
    m_longCaptionStart = whole ? QString() : windowTitle();
}

QString TMDIChild::caption() const
{
    // A title set since is the caption now.
    if (!m_longCaptionStart.isNull() && windowTitle() == m_longCaptionStart)
        return m_longCaption.display();
    return windowTitle();
}

QByteArray TMDIChild::messageBytes() const
{
    // A message longer than the field holds cannot be edited there: it goes
    // back as it came, and is not decoded to tell.
    if (ui->Edit1->holdsStartOnly())
        return m_loadedMessage.bytes();
    return m_loadedMessage.bytesFor(ui->Edit1->text());
}

QString TMDIChild::message() const
{
    return ui->Edit1->wholeText();
}

QByteArray TMDIChild::timeBytes() const
{
    return m_loadedTime.bytesFor(ui->MaskEdit1->reminderTimeText());
}

bool TMDIChild::armed() const
{
    return m_timer1.enabled();
}
