#include "mainwin/mainform.h"
#include "ui_mainform.h"

#include "classic/application.h"
#include "classic/dispatcher.h"
#include "classic/hint.h"
#include "classic/hinttracker.h"
#include "classic/menuitem.h"
#include "classic/screen.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "companions/launchers.h"
#include "companions/notices.h"
#include "controls/panelstatusbar.h"
#include "controls/speedbutton.h"
#include "core/clockformat.h"
#include "core/localetimesettings.h"
#include "core/windowplaces.h"
#include "io/commandline.h"
#include "mainwin/windowlistdialog.h"
#include "reminders/mdichild.h"
#include "reminders/reminderfilecommands.h"
#include "settings/form3.h"
#include "settings/settingsstore.h"
#include "state/mainstate.h"
#include "time/clock.h"
#include "time/timer.h"

#include <algorithm>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>

TMainForm *MainForm = nullptr;

namespace {
bool isWindowListEntry(const QAction *item)
{
    return item->property("windowListEntry").toBool();
}

// Qt's workspace activates a frame it shows or minimises, and every
// activation deactivates (and lays out the caption of) every other frame, so
// doing that to many frames one after another costs the square of their
// number. A disabled frame is not activated: the step runs with the frame
// disabled, which is enabled again at once if it was before.
template <class Step> void withoutActivating(QMdiSubWindow *frame, Step step)
{
    const bool enabled = frame->isEnabled();
    if (enabled)
        frame->setEnabled(false);
    step();
    if (enabled)
        frame->setEnabled(true);
}
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : Form(FormStyle::MdiForm, parent), ui(std::make_unique<Ui::MainForm>()),
      m_timer1(new Timer(this)), m_files(std::make_unique<ReminderFileCommands>(this))
{
    // The reference exists before the creation handler runs, as the other
    // windows' handlers may reach for it.
    MainForm = this;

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
    // Neither this window nor a reminder window is activated on the way out.
    beginDestruction();
    Dispatcher::run([this] { FormDestroy(); });
    m_windowsWatch.reset();
    // Nor does a hint reach the status bar while the controls go.
    if (auto *app = Application::instance())
        disconnect(app, &Application::hintChanged, this, nullptr);
    qDeleteAll(ui->mdiArea->subWindowList());
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::createStatusBar()
{
    // A panel's position here is the index passed to setStatusPanelText: 0 for the clock, 1 for
    // the armed reminders, 2 for the date and 3 for the hint.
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

    Dispatcher::connect(ui->mdiArea, &QMdiArea::subWindowActivated, m_windowsWatch.get(),
                        [this](QMdiSubWindow *frame) { subWindowActivated(frame); });
    Dispatcher::connect(ui->Window1, &QMenu::aboutToShow, this, &TMainForm::fillWindowList);
    createWorkspaceKeys();
}

void TMainForm::createWorkspaceKeys()
{
    // The keys of a classic workspace: the next and previous window in
    // creation order, closing the active window, and the active window's
    // system menu.
    const auto addKey = [this](QKeySequence keys, auto handler) {
        auto *key = new QShortcut(keys, this);
        Dispatcher::connect(key, &QShortcut::activated, this, handler);
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F6), [this] { ui->mdiArea->activateNextSubWindow(); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
           [this] { ui->mdiArea->activatePreviousSubWindow(); });
    // Ctrl+F4 closes the active window, as ever; Qt's frames close on the
    // desktop's own key (Ctrl+W on most), so it is added where it is not that.
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
    // Qt treats a key claimed by two active shortcuts as ambiguous and sends activated for
    // neither, so adding a key the frames already close on would stop it working.
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(closeKey)) {
        addKey(closeKey, [this] {
            if (QMdiSubWindow *frame = ui->mdiArea->activeSubWindow())
                frame->close();
        });
    }
    addKey(QKeySequence(Qt::ALT | Qt::Key_Minus), [this] {
        if (QMdiSubWindow *frame = ui->mdiArea->activeSubWindow())
            frame->showSystemMenu();
    });
}

// ---- Life of the run -------------------------------------------------------

void TMainForm::FormCreate()
{
    layoutExitButton();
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
        // Cleared only after showModal returns, so an activation that arrives while the splash is
        // up still finds it set and leaves by the check above. It is cleared without a splash form
        // too.
        Main::SplashPending = 0;
    }
    // The command-line reminder opens at the first activation only: a later
    // activation (after the last reminder window closed) must not reopen it.
    if (m_commandLineOpened)
        return;
    // Set before the file is opened, so an activation brought about by opening it does not open it
    // again. It is set without arguments as well, which makes the first activation the only
    // chance.
    m_commandLineOpened = true;
    const QStringList arguments = CommandLine::arguments();
    if (!arguments.isEmpty())
        m_files->OpenCommandLineReminder(arguments.constFirst());
}

void TMainForm::FormCloseQuery(bool &canClose)
{
    // The box informs and does not ask: canClose keeps the value it came with.
    Q_UNUSED(canClose)
    if (auto *app = Application::instance()) {
        app->messageBox(QStringLiteral("VERSION 5.5 - 2 YEARS IN THE MAKING! THANK YOU!"),
                        QStringLiteral("VERSION 5.5 FINAL VERSION!"));
    }
}

// The loop runs over the list that reminderWindows builds for it, so a change to m_focusOrder
// while a window is being asked does not disturb it.
void TMainForm::formCloseQuery(bool &canClose)
{
    // Each reminder window is asked first; none ever refuses.
    for (TMDIChild *child : reminderWindows())
        child->closeQuery();
    FormCloseQuery(canClose);
}

void TMainForm::FormDestroy()
{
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
    // Made without a parent; the frame that adoptReminderWindow puts around it becomes its parent
    // and so its owner.
    adoptReminderWindow(new TMDIChild());
}

void TMainForm::NewBtnClick()
{
    FileNewItemClick();
}

void TMainForm::FileOpenItemClick()
{
    // This slot, SaveAs1Click and saveDialogFileName only pass the call on, so the behaviour of
    // the file commands is changed in ReminderFileCommands.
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
    // Without an active reminder window the command does nothing.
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
    ui->mdiArea->cascadeSubWindows();
}

void TMainForm::WindowTileItemClick()
{
    // Reminder windows cannot be stretched, so tiling places them side by
    // side in rows from the top left, in the Window menu's order, and stacks
    // them so that every title bar stays in sight.
    QList<QMdiSubWindow *> frames;
    QList<QMdiSubWindow *> icons;
    int titleBarHeight = 0;
    for (QMdiSubWindow *frame : openFrames()) {
        if (frame->isMinimized()) {
            if (frame->isVisible())
                icons.append(frame);
            continue;
        }
        frames.append(frame);
        titleBarHeight = std::max(titleBarHeight, frame->contentsMargins().top());
    }
    const QList<QSize> sizes = sizesOf(frames);
    const QList<QSize> iconSizes = sizesOf(icons);
    QSize area = ui->mdiArea->maximumViewportSize();
    QList<QRect> iconPlaces;
    WindowPlaces::Tiling tiling;
    const auto place = [&] {
        // The icons of minimised windows keep their rows along the bottom, in
        // sight; the windows are tiled above them.
        iconPlaces = WindowPlaces::iconRows(area, iconSizes);
        int iconsTop = area.height();
        for (const QRect &icon : iconPlaces)
            iconsTop = std::min(iconsTop, icon.top());
        tiling = WindowPlaces::tile(QSize(area.width(), iconsTop), sizes, titleBarHeight);
    };
    place();
    // Windows that reach past the bottom bring in the vertical scroll bar,
    // which would cover the buttons of the rightmost ones.
    if (std::any_of(tiling.places.cbegin(), tiling.places.cend(),
                    [&area](const QRect &window) { return window.bottom() >= area.height(); })) {
        area.rwidth() -= ui->mdiArea->verticalScrollBar()->sizeHint().width();
        place();
    }
    for (int i = 0; i < frames.size(); ++i)
        frames.at(i)->setGeometry(tiling.places.at(i));
    for (int i : tiling.stacking)
        frames.at(i)->raise();
    // Above the lower parts of windows that reach down to them.
    for (int i = 0; i < icons.size(); ++i) {
        icons.at(i)->setGeometry(iconPlaces.at(i));
        icons.at(i)->raise();
    }
}

void TMainForm::WindowArrangeItemClick()
{
    // The icons in creation order, as the workspace lines them up itself
    // when a window is minimised.
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *frame : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        // A hidden icon is left out, so it leaves no gap in the rows.
        if (frame->isMinimized() && frame->isVisible())
            icons.append(frame);
    }
    const QList<QRect> places =
        WindowPlaces::iconRows(ui->mdiArea->viewport()->size(), sizesOf(icons));
    for (int i = 0; i < icons.size(); ++i)
        icons.at(i)->setGeometry(places.at(i));
}

void TMainForm::WindowMinimizeItemClick()
{
    // The least recently focused first, the active one last.
    const QList<TMDIChild *> windows = reminderWindows();
    QList<QMdiSubWindow *> frames;
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (QMdiSubWindow *frame = windows.at(i)->mdiFrame())
            frames.append(frame);
    }
    if (frames.isEmpty())
        return;
    // Every frame but the last is minimised without its activation; the last
    // one takes the activation as it always did, which leaves the most
    // recently focused window active and focused. Hiding a frame's controls
    // also asks the window system where the pointer is, once a control; while
    // the workspace holds the mouse grab, hiding controls sends no enter or
    // leave events, so nothing asks for the pointer.
    const bool grab = QWidget::mouseGrabber() == nullptr && ui->mdiArea->isVisible();
    if (grab)
        ui->mdiArea->grabMouse();
    for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
        QMdiSubWindow *frame = frames.at(i);
        withoutActivating(frame, [frame] { frame->showMinimized(); });
    }
    if (grab)
        ui->mdiArea->releaseMouse();
    frames.constLast()->showMinimized();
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
    const QDateTime now = Clock::instance().now();
    setStatusPanelText(
        0, ClockFormat::render(Main::TimeDisplayFormat, now, LocaleTimeSettings::current()));
    setStatusPanelText(2, ClockFormat::datePanel(now.date()));
}

void TMainForm::UpdateMenuItems()
{
    // The eight commands that need a reminder window.
    const bool any = hasReminderWindows();
    // These seven menu items and the Save button below make up the eight.
    for (QAction *item : {ui->FileCloseItem, ui->SaveAs1, ui->FileSaveItem, ui->WindowCascadeItem,
                          ui->WindowTileItem, ui->WindowArrangeItem, ui->WindowMinimizeItem})
        MenuItem::setEnabled(item, any);
    ui->SaveBtn->setEnabled(any);
}

// ---- Windows ---------------------------------------------------------------

QList<TMDIChild *> TMainForm::reminderWindows() const
{
    // Keeps the focus order, latest first. A freed window stays in m_focusOrder until its
    // destroyed signal arrives, so it has to be filtered out here, as does one without a frame.
    QList<TMDIChild *> windows;
    for (TMDIChild *child : m_focusOrder) {
        if (child->mdiFrame() && !child->isFreed())
            windows.append(child);
    }
    return windows;
}

bool TMainForm::hasReminderWindows() const
{
    // Unlike reminderWindows, this also counts a window that has no frame.
    return std::any_of(m_focusOrder.cbegin(), m_focusOrder.cend(),
                       [](const TMDIChild *child) { return !child->isFreed(); });
}

TMDIChild *TMainForm::activeReminderWindow() const
{
    QMdiSubWindow *frame = ui->mdiArea->activeSubWindow();
    // Null stands both for no active frame and for a frame that holds something other than a
    // reminder window.
    return frame ? qobject_cast<TMDIChild *>(frame->widget()) : nullptr;
}

Form *TMainForm::activeMdiChild() const
{
    return activeReminderWindow();
}

void TMainForm::adoptReminderWindow(TMDIChild *window)
{
    QMdiSubWindow *frame = addReminderFrame(window);
    // Newest last in the window list; its activation moves it to the front.
    m_focusOrder.append(window);
    window->showForm();
    ui->mdiArea->setActiveSubWindow(frame);
}

void TMainForm::adoptInactiveReminderWindow(TMDIChild *window)
{
    // Shown without its activation, so a batch of windows costs in proportion
    // to its number; it stands first in the focus order, where its activation
    // would have put it. The last window of the batch is adopted as any other
    // and takes the activation and the focus.
    QMdiSubWindow *frame = addReminderFrame(window);
    m_focusOrder.prepend(window);
    withoutActivating(frame, [window] { window->showForm(); });
}

QMdiSubWindow *TMainForm::addReminderFrame(TMDIChild *window)
{
    QMdiSubWindow *frame = ui->mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    Dispatcher::connect(window, &QObject::destroyed, m_windowsWatch.get(),
                        [this, window] { reminderWindowGone(window); });
    return frame;
}

void TMainForm::reminderWindowGone(TMDIChild *window)
{
    m_focusOrder.removeOne(window);
    // Its entry leaves the Window menu, and what screen readers read of it,
    // now rather than when the menu next opens.
    const QList<QAction *> items = ui->Window1->actions();
    if (std::any_of(items.cbegin(), items.cend(), isWindowListEntry))
        fillWindowList();
}

void TMainForm::subWindowActivated(QMdiSubWindow *frame)
{
    // Qt passes null when no window is active any more. The focus order then stays as it was, but
    // the screen is still updated.
    if (frame) {
        if (auto *child = qobject_cast<TMDIChild *>(frame->widget())) {
            // Removing before prepending keeps one entry for each window: with the order 1, 2, 3,
            // activating 3 gives 3, 1, 2.
            m_focusOrder.removeOne(child);
            m_focusOrder.prepend(child);
        }
    }
    if (Screen *screen = Screen::instance())
        screen->update();
}

void TMainForm::fillWindowList()
{
    // The commands, then a separator, the first nine reminder windows and,
    // past them, an entry that lists every one.
    const QList<QAction *> actions = ui->Window1->actions();
    for (QAction *item : actions) {
        if (isWindowListEntry(item)) {
            ui->Window1->removeAction(item);
            item->deleteLater();
        }
    }
    const QList<QMdiSubWindow *> frames = openFrames();
    if (frames.isEmpty())
        return;
    QAction *separator = ui->Window1->addSeparator();
    separator->setProperty("windowListEntry", true);
    for (int i = 0; i < frames.size() && i < WindowListEntries; ++i) {
        QMdiSubWindow *frame = frames.at(i);
        // The caption as typed: its own "&" neither vanishes nor makes a
        // second mnemonic beside the number.
        QString caption = TMDIChild::shownCaption(frame->widget()->windowTitle());
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *entry = ui->Window1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        entry->setProperty("windowListEntry", true);
        entry->setCheckable(true);
        entry->setChecked(frame == ui->mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target = frame;
        Dispatcher::connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                showWindow(target);
        });
    }
    if (frames.size() > WindowListEntries) {
        // M is Minimize All's.
        QAction *more = ui->Window1->addAction(QStringLiteral("More &Windows..."));
        more->setProperty("windowListEntry", true);
        Dispatcher::connect(more, &QAction::triggered, this, &TMainForm::moreWindowsClick);
    }
}

QList<QMdiSubWindow *> TMainForm::openFrames() const
{
    QList<QMdiSubWindow *> frames;
    // In creation order a window's number does not change as the focus moves; it only drops when
    // an earlier window goes.
    for (QMdiSubWindow *frame : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *child = qobject_cast<TMDIChild *>(frame->widget());
        if (child && !child->isFreed())
            frames.append(frame);
    }
    return frames;
}

void TMainForm::moreWindowsClick()
{
    const QList<QMdiSubWindow *> frames = openFrames();
    QStringList captions;
    for (QMdiSubWindow *frame : frames)
        captions.append(TMDIChild::shownCaption(frame->widget()->windowTitle()));
    // This is -1 when the active frame is not in the list or there is none.
    const int current = int(frames.indexOf(ui->mdiArea->activeSubWindow()));
    // The dialog returns an index into the captions, so the targets are fixed in the same order
    // before it opens. A window destroyed in the meantime leaves a null pointer, which the check
    // below passes over, as it does an index out of range.
    QList<QPointer<QMdiSubWindow>> targets(frames.cbegin(), frames.cend());
    const int chosen = WindowListDialog::choose(captions, current);
    if (chosen >= 0 && chosen < targets.size() && targets.at(chosen))
        showWindow(targets.at(chosen));
}

void TMainForm::showWindow(QMdiSubWindow *frame)
{
    // Restored first, so a chosen icon opens and does not just gain the focus.
    if (frame->isMinimized())
        frame->showNormal();
    ui->mdiArea->setActiveSubWindow(frame);
}

QList<QSize> TMainForm::sizesOf(const QList<QMdiSubWindow *> &frames)
{
    // Sizes keep the order of the frames, which the callers rely on when they match places to
    // frames by index.
    QList<QSize> sizes;
    sizes.reserve(frames.size());
    for (const QMdiSubWindow *frame : frames)
        sizes.append(frame->size());
    return sizes;
}

// ---- Status bar, tool bar ----------------------------------------------------

void TMainForm::setStatusPanelText(int panel, const QString &text)
{
    ui->StatusBar->setPanelText(panel, text);
}

void TMainForm::layoutExitButton()
{
    // Right-aligned, full height of the tool bar inside its bevel.
    const int bevel = ui->SpeedPanel->frameWidth();
    const QRect inside = ui->SpeedPanel->rect().adjusted(bevel, bevel, -bevel, -bevel);
    ui->ExitBtn->setGeometry(inside.right() + 1 - ui->ExitBtn->width(), inside.top(),
                             ui->ExitBtn->width(), inside.height());
}

void TMainForm::changeEvent(QEvent *event)
{
    // The reminder windows' title bars follow this window's activation.
    if (event->type() == QEvent::ActivationChange) {
        for (QMdiSubWindow *frame : ui->mdiArea->subWindowList())
            frame->update();
    }
    Form::changeEvent(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt gives a widget its new size before sending the resize event, so the layout already reads
    // the new rectangle. The event is not swallowed here, as the base class decides what is
    // returned.
    if (watched == ui->SpeedPanel && event->type() == QEvent::Resize)
        layoutExitButton();
    return Form::eventFilter(watched, event);
}
