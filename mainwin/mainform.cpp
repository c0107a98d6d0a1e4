#include "mainform.h"
#include "ui_mainform.h"

#include "aboutbox.h"
#include "application.h"
#include "clock.h"
#include "clockformat.h"
#include "commandline.h"
#include "dispatcher.h"
#include "form2.h"
#include "form3.h"
#include "hint.h"
#include "hinttracker.h"
#include "launchers.h"
#include "localetimesettings.h"
#include "mainstate.h"
#include "mdichild.h"
#include "mdiframe.h"
#include "mdiworkspace.h"
#include "menuitem.h"
#include "notices.h"
#include "reminderfilecommands.h"
#include "screen.h"
#include "settingsstore.h"
#include "speedbutton.h"
#include "panelstatusbar.h"
#include "timer.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QResizeEvent>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent)
    : Form(FormStyle::MdiForm, parent), ui(std::make_unique<Ui::MainForm>()),
      m_timer1(new Timer(this)), m_files(std::make_unique<ReminderFileCommands>(this))
{
    // The reference exists before the creation handler runs, as the other
    // windows' handlers may reach for it.
    MainForm = this;
    ReminderHost::setInstance(this);

    ui->setupUi(this);
    ui->mdiArea->setBackground(palette().brush(QPalette::Dark));
    createStatusBar();
    Hint::applyLayoutHints(this);
    ui->NewBtn->setMenuItem(ui->FileNewItem);
    for (QMenu *menu : findChildren<QMenu *>())
        Hint::set(menu->menuAction(), Hint::of(menu));
    if (auto *app = Application::instance())
        app->hintTracker()->trackMenuBar(ui->MainMenu1);
    ui->SpeedPanel->installEventFilter(this);
    connectCommands();

    m_timer1->setInterval(1000);
    m_timer1->setOnTimer([this] { Timer1Timer(); });
    m_timer1->setEnabled(true);

    Dispatcher::run([this] { FormCreate(); });
}

TMainForm::~TMainForm()
{
    Dispatcher::run([this] { FormDestroy(); });
    // The reminder windows go while this window's lists still exist.
    qDeleteAll(ui->mdiArea->frames());
    if (ReminderHost::instance() == this)
        ReminderHost::setInstance(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::createStatusBar()
{
    ui->StatusBar->setPanelWidths({50, 50, 100, 50});
    const QStringList descriptions = {QStringLiteral("Clock"), QStringLiteral("Armed reminders"),
                                      QStringLiteral("Date"), QStringLiteral("Hint")};
    for (int i = 0; i < descriptions.size(); ++i)
        ui->StatusBar->setPanelDescription(i, descriptions.at(i));
}

void TMainForm::connectCommands()
{
    Dispatcher::connect(ui->FileNewItem, &QAction::triggered, this, &TMainForm::FileNewItemClick);
    Dispatcher::connect(ui->FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpenItemClick);
    Dispatcher::connect(ui->FileCloseItem, &QAction::triggered, this,
                        &TMainForm::FileCloseItemClick);
    Dispatcher::connect(ui->FileExitItem, &QAction::triggered, this, &TMainForm::FileExitItemClick);
    Dispatcher::connect(ui->WindowCascadeItem, &QAction::triggered, this,
                        &TMainForm::WindowCascadeItemClick);
    Dispatcher::connect(ui->WindowTileItem, &QAction::triggered, this,
                        &TMainForm::WindowTileItemClick);
    Dispatcher::connect(ui->WindowArrangeItem, &QAction::triggered, this,
                        &TMainForm::WindowArrangeItemClick);
    Dispatcher::connect(ui->WindowMinimizeItem, &QAction::triggered, this,
                        &TMainForm::WindowMinimizeItemClick);
    Dispatcher::connect(ui->HelpAboutItem, &QAction::triggered, this,
                        &TMainForm::HelpAboutItemClick);
    Dispatcher::connect(ui->H1, &QAction::triggered, this, &TMainForm::H1Click);
    Dispatcher::connect(ui->N2, &QAction::triggered, this, &TMainForm::N2Click);
    Dispatcher::connect(ui->ShowME1, &QAction::triggered, this, &TMainForm::ShowME1Click);
    Dispatcher::connect(ui->MainOptions1, &QAction::triggered, this, &TMainForm::MainOptions1Click);
    Dispatcher::connect(ui->SaveAs1, &QAction::triggered, this, &TMainForm::SaveAs1Click);

    Dispatcher::connect(ui->OpenBtn, &QToolButton::clicked, this, &TMainForm::FileOpenItemClick);
    Dispatcher::connect(ui->SaveBtn, &QToolButton::clicked, this, &TMainForm::SaveBtnClick);
    Dispatcher::connect(ui->NewBtn, &QToolButton::clicked, this, &TMainForm::NewBtnClick);
    Dispatcher::connect(ui->ExitBtn, &QToolButton::clicked, this, &TMainForm::FileExitItemClick);

    Dispatcher::connect(ui->mdiArea, &MdiWorkspace::activeFrameChanged, this, [] {
        if (Screen *screen = Screen::instance())
            screen->update();
    });
    Dispatcher::connect(ui->Window1, &QMenu::aboutToShow, this, &TMainForm::fillWindowList);
}

// ---- Life of the run -------------------------------------------------------

void TMainForm::FormCreate()
{
    alignExitButton();
    if (auto *app = Application::instance())
        Dispatcher::connect(app, &Application::hintChanged, this, &TMainForm::DisplayHint);
    if (Screen *screen = Screen::instance()) {
        m_menuUpdates = Dispatcher::connect(screen, &Screen::activeFormChanged, this,
                                            &TMainForm::UpdateMenuItems);
    }
    setStatusPanelText(1, QString::number(Main::ActiveReminderCount));

    SettingsStore settings;
    settings.OpenSettings();
    Main::SplashSetting = settings.ReadFlag(Setting::Splash) ? 1 : 0;
    Main::SecondsSetting = settings.ReadFlag(Setting::Seconds) ? 1 : 0;
    Main::BrowserName = settings.ReadText(Setting::BrowserName);
    Main::BrowserPath = settings.ReadText(Setting::BrowserPath);
    settings.CloseSettings();

    Main::SplashPending = Main::SplashSetting != 0 ? 1 : 0;
    Main::TimeDisplayFormat =
        Main::SecondsSetting == 0 ? QStringLiteral("HH:NN") : QStringLiteral("HH:NN:SS");
    ui->H1->setEnabled(!Main::BrowserPath.isEmpty());
}

void TMainForm::FormActivate()
{
    if (Main::SplashPending != 0) {
        // Activated again while the splash is still up (a window manager can
        // hand the disabled main window the focus): the first activation is
        // not over, and the command-line reminder waits for it.
        if (Form2 && Form2->isShownModal())
            return;
        if (Form2)
            Form2->showModal();
        Main::SplashPending = 0;
    }
    // The command-line reminder opens at the first activation only: a later
    // activation (after the last reminder window closed) must not reopen it.
    if (m_commandLineOpened)
        return;
    m_commandLineOpened = true;
    const QStringList arguments = CommandLine::arguments();
    if (!arguments.isEmpty())
        m_files->OpenCommandLineReminder(arguments.constFirst());
}

void TMainForm::FormCloseQuery(bool &canClose)
{
    Q_UNUSED(canClose)
    if (auto *app = Application::instance()) {
        app->messageBox(QStringLiteral("VERSION 5.5 - 2 YEARS IN THE MAKING! THANK YOU!"),
                        QStringLiteral("VERSION 5.5 FINAL VERSION!"));
    }
}

void TMainForm::formCloseQuery(bool &canClose)
{
    // Each reminder window is asked first; none ever refuses.
    for (TMDIChild *child : reminderWindows())
        child->closeQuery();
    FormCloseQuery(canClose);
}

void TMainForm::FormDestroy()
{
    if (m_menuUpdates)
        disconnect(m_menuUpdates);
}

void TMainForm::DisplayHint()
{
    if (auto *app = Application::instance())
        setStatusPanelText(3, app->hint());
}

// ---- Commands --------------------------------------------------------------

void TMainForm::FileNewItemClick()
{
    adoptReminderWindow(new TMDIChild());
}

void TMainForm::NewBtnClick()
{
    FileNewItemClick();
}

void TMainForm::FileOpenItemClick()
{
    m_files->FileOpenItemClick();
}

void TMainForm::SaveAs1Click()
{
    m_files->SaveAs1Click();
}

QString TMainForm::saveDialogFileName() const
{
    return m_files->saveDialogFileName();
}

void TMainForm::FileCloseItemClick()
{
    if (TMDIChild *child = activeReminderWindow())
        child->closeForm();
}

void TMainForm::FileExitItemClick()
{
    closeForm();
}

void TMainForm::SaveBtnClick()
{
    // A Save button saves the active reminder, as that window's SAVE does.
    if (TMDIChild *child = activeReminderWindow())
        child->BitBtn3Click();
}

void TMainForm::WindowCascadeItemClick()
{
    ui->mdiArea->cascade();
}

void TMainForm::WindowTileItemClick()
{
    // Horizontal tiling: the windows one below the other across the
    // workspace. Reminder windows have a fixed size, so only their places move.
    ui->mdiArea->uncoverAll();
    QList<MdiFrame *> frames;
    for (TMDIChild *child : reminderWindows()) {
        if (MdiFrame *frame = child->mdiFrame(); frame && !frame->isMinimized())
            frames.append(frame);
    }
    if (frames.isEmpty())
        return;
    const int band = std::max(1, int(ui->mdiArea->viewport()->height() / frames.size()));
    for (int i = 0; i < frames.size(); ++i)
        frames.at(i)->move(0, i * band);
}

void TMainForm::WindowArrangeItemClick()
{
    // Rows from the bottom-left corner; a full row goes on in a new row above
    // it, so every icon stays within the workspace's width.
    const QRect area = ui->mdiArea->viewport()->rect();
    int left = area.left();
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    const QList<MdiFrame *> frames = ui->mdiArea->frames(MdiWorkspace::Order::Creation);
    for (MdiFrame *frame : frames) {
        if (!frame->isMinimized() || !frame->isOpen())
            continue;
        if (left > area.left() && left + frame->width() > area.right() + 1) {
            left = area.left();
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        frame->move(left, rowBottom - frame->height());
        left += frame->width();
        rowHeight = std::max(rowHeight, frame->height());
    }
}

void TMainForm::WindowMinimizeItemClick()
{
    const QList<TMDIChild *> windows = reminderWindows();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (MdiFrame *frame = windows.at(i)->mdiFrame())
            frame->showMinimized();
    }
}

void TMainForm::HelpAboutItemClick()
{
    if (AboutBox)
        AboutBox->showModal();
}

void TMainForm::MainOptions1Click()
{
    if (Form3)
        Form3->showModal();
}

void TMainForm::H1Click()
{
    Launchers::startHelp(Main::BrowserPath);
}

void TMainForm::N2Click()
{
    Launchers::startGame();
    Notices::showGameComments();
}

void TMainForm::ShowME1Click()
{
    Notices::showSplashPictureOffer();
}

void TMainForm::Timer1Timer()
{
    const QDate today = Clock::instance().now().date();
    const QDateTime now = Clock::instance().now();
    setStatusPanelText(
        0, ClockFormat::render(Main::TimeDisplayFormat, now, LocaleTimeSettings::current()));
    setStatusPanelText(2, ClockFormat::datePanel(today));
}

void TMainForm::UpdateMenuItems()
{
    // The eight commands that need a reminder window.
    const bool any = hasReminderWindows();
    for (QAction *item : {ui->FileCloseItem, ui->SaveAs1, ui->FileSaveItem, ui->WindowCascadeItem,
                          ui->WindowTileItem, ui->WindowArrangeItem, ui->WindowMinimizeItem})
        MenuItem::setEnabled(item, any);
    ui->SaveBtn->setEnabled(any);
}

// ---- Windows ---------------------------------------------------------------

QList<TMDIChild *> TMainForm::reminderWindows() const
{
    // The workspace's activation order: a new window, never activated, last.
    QList<TMDIChild *> windows;
    for (MdiFrame *frame : ui->mdiArea->frames(MdiWorkspace::Order::Activation)) {
        auto *child = qobject_cast<TMDIChild *>(frame->widget());
        if (child && !child->isFreed())
            windows.append(child);
    }
    return windows;
}

bool TMainForm::hasReminderWindows() const
{
    // Stops at the first: the commands' states follow every activation.
    for (MdiFrame *frame : ui->mdiArea->frames(MdiWorkspace::Order::Creation)) {
        auto *child = qobject_cast<TMDIChild *>(frame->widget());
        if (child && !child->isFreed())
            return true;
    }
    return false;
}

TMDIChild *TMainForm::activeReminderWindow() const
{
    MdiFrame *frame = ui->mdiArea->activeFrame();
    return frame ? qobject_cast<TMDIChild *>(frame->widget()) : nullptr;
}

Form *TMainForm::activeMdiChild() const
{
    return activeReminderWindow();
}

void TMainForm::adoptReminderWindow(TMDIChild *window)
{
    // Newest last in the window list; its activation moves it to the front.
    MdiFrame *frame = ui->mdiArea->addWindow(window);
    window->showForm();
    ui->mdiArea->activate(frame);
}

void TMainForm::fillWindowList()
{
    // The commands, then a separator and one entry per reminder window.
    const QList<QAction *> actions = ui->Window1->actions();
    for (QAction *item : actions) {
        if (item->property("windowListEntry").toBool()) {
            ui->Window1->removeAction(item);
            item->deleteLater();
        }
    }
    const QList<MdiFrame *> frames = ui->mdiArea->frames(MdiWorkspace::Order::Creation);
    if (frames.isEmpty())
        return;
    QAction *separator = ui->Window1->addSeparator();
    separator->setProperty("windowListEntry", true);
    int number = 1;
    for (MdiFrame *frame : frames) {
        if (!frame->isOpen())
            continue;
        QAction *entry = ui->Window1->addAction(QStringLiteral("&%1 %2").arg(number++).arg(
            TMDIChild::shownCaption(frame->widget()->windowTitle())));
        entry->setProperty("windowListEntry", true);
        entry->setCheckable(true);
        entry->setChecked(frame == ui->mdiArea->activeFrame());
        QPointer<MdiFrame> target = frame;
        Dispatcher::connect(entry, &QAction::triggered, this, [this, target] {
            if (target) {
                if (target->isMinimized())
                    target->showNormal();
                ui->mdiArea->activate(target);
            }
        });
    }
}

// ---- Status bar, tool bar, access for tests -------------------------------

void TMainForm::setStatusPanelText(int panel, const QString &text)
{
    ui->StatusBar->setPanelText(panel, text);
}

QString TMainForm::statusPanelText(int panel) const
{
    return ui->StatusBar->panelText(panel);
}

PanelStatusBar *TMainForm::statusBar() const
{
    return ui->StatusBar;
}

MdiWorkspace *TMainForm::mdiArea() const
{
    return ui->mdiArea;
}

QAction *TMainForm::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

QWidget *TMainForm::control(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

void TMainForm::alignExitButton()
{
    m_exitAlignedRight = true;
    layoutExitButton();
}

void TMainForm::layoutExitButton()
{
    if (!m_exitAlignedRight)
        return;
    // Right-aligned, full height of the tool bar inside its bevel.
    const int bevel = ui->SpeedPanel->frameWidth();
    const QRect inside = ui->SpeedPanel->rect().adjusted(bevel, bevel, -bevel, -bevel);
    ui->ExitBtn->setGeometry(inside.right() + 1 - ui->ExitBtn->width(), inside.top(),
                             ui->ExitBtn->width(), inside.height());
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->SpeedPanel && event->type() == QEvent::Resize)
        layoutExitButton();
    return Form::eventFilter(watched, event);
}
