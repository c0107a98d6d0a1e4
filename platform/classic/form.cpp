/*
 * Turns Qt's window events into overridable hooks and carries out the close action they choose.
 * closeForm() closes the MDI frame or the form itself; either way closeEvent() asks closeQuery(),
 * lets formClose() change the default action, then applies it. Hooks run through Dispatcher::run,
 * so an error in one is reported and the event handling goes on. Placement, fonts and the notice
 * of destruction are left to m_traits.
 */
#include "classic/form.h"

#include "classic/dispatcher.h"
#include "classic/monitors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QShortcutEvent>

Form::Form(FormStyle style, QWidget *parent)
    : QMainWindow(parent), m_style(style), m_traits(std::make_unique<FormTraits>(this))
{
    if (style == FormStyle::StayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Called at the first showing, not here, so a subclass's placementScreen() can answer.
    m_traits->setPlacementScreen([this] { return placementScreen(); });
}

Form::~Form()
{
    // Changes nothing if a subclass's destructor called it already: the traits pass the news on
    // once.
    beginDestruction();
}

void Form::beginDestruction()
{
    m_traits->beginDestruction();
}

void Form::setOuterSize(int width, int height)
{
    m_outerSize = QSize(width, height);
    if (QMdiSubWindow *frame = mdiFrame())
        frame->setFixedSize(m_outerSize);
}

QMdiSubWindow *Form::mdiFrame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void Form::showForm()
{
    if (isVisible())
        return;
    // Must come before the window is shown, since this places it. A close with Hide hid both frame
    // and form, so both are shown again below.
    m_traits->aboutToShow();
    if (QMdiSubWindow *frame = mdiFrame())
        frame->showNormal();
    showNormal();
    raise();
    // A window inside the active main window is in the active window already:
    // asking the window system again changes nothing and costs two round
    // trips to the display server for every new reminder window.
    if (!isActiveWindow())
        activateWindow();
}

QScreen *Form::placementScreen() const
{
    return Monitors::ofMainWindow();
}

void Form::closeForm()
{
    // An MDI child closes through its frame, which asks the child first.
    if (QMdiSubWindow *frame = mdiFrame())
        frame->close();
    else
        close();
}

bool Form::closeQuery()
{
    bool canClose = true;
    // An error in the hook leaves the answer as it stood: true, unless the hook had already set it
    // to false.
    Dispatcher::run([&] { formCloseQuery(canClose); });
    return canClose;
}

void Form::activateEvent()
{
    Dispatcher::run([this] { formActivate(); });
}

CloseAction Form::defaultCloseAction() const
{
    switch (m_style) {
    case FormStyle::MdiForm:
        return CloseAction::Free;
    case FormStyle::MdiChild:
        return CloseAction::Minimize;
    case FormStyle::Normal:
    case FormStyle::StayOnTop:
        break;
    }
    return CloseAction::Hide;
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    CloseAction action = defaultCloseAction();
    Dispatcher::run([&] { formClose(action); });

    QMdiSubWindow *frame = mdiFrame();
    switch (action) {
    case CloseAction::None:
        event->ignore();
        break;
    case CloseAction::Hide:
        event->accept();
        if (frame)
            frame->hide();
        break;
    case CloseAction::Minimize:
        // An accepted close would hide the form. Refusing it also stops a close that came through
        // the frame.
        event->ignore();
        if (frame)
            frame->showMinimized();
        else
            showMinimized();
        break;
    case CloseAction::Free:
        event->accept();
        // Set before freed() is emitted, so its receivers already see isFreed() as true. The form
        // is still handling its close event here, so its deletion has to wait for the event loop.
        m_freed = true;
        if (frame)
            frame->setAttribute(Qt::WA_DeleteOnClose, true);
        else if (m_ownedByApplication)
            Q_EMIT freed();
        else
            deleteLater();
        break;
    }
}

bool Form::event(QEvent *event)
{
    m_traits->windowEvent(event);
    if (event->type() == QEvent::Polish) {
        // An MDI child shares its frame's shortcuts with the main menu; its
        // own buttons' accelerators must come first (Alt+O is a reminder's
        // "&Ok", not the menu's "&Options"), and before the focused field
        // can type the letter.
        if (m_style == FormStyle::MdiChild) {
            const QList<QWidget *> controls = findChildren<QWidget *>();
            for (QWidget *control : controls)
                control->installEventFilter(this);
        }
    }
    return QMainWindow::event(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // Qt offers a key as ShortcutOverride before it looks for a matching shortcut. Accepting it
    // there keeps the menu from taking the key, and the KeyPress follows.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        pressAccelerator(static_cast<QKeyEvent *>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool Form::pressAccelerator(QKeyEvent *key)
{
    if (!(key->modifiers() & Qt::AltModifier))
        return false;
    const QKeySequence pressed(key->keyCombination());
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // mnemonic() gives Alt+O for "&Ok" and an empty sequence for a text without "&", which
        // matches no key. The whole combination is compared, so Alt+Shift+O does not match. With
        // two buttons on one letter, the first usable one found wins.
        if (!button->isEnabled() || !button->isVisible() ||
            QKeySequence::mnemonic(button->text()) != pressed)
            continue;
        if (key->type() == QEvent::KeyPress) {
            QShortcutEvent shortcut(pressed, 0, false);
            QCoreApplication::sendEvent(button, &shortcut);
        }
        key->accept();
        return true;
    }
    return false;
}

void Form::showEvent(QShowEvent *event)
{
    m_traits->windowShown();
    QMainWindow::showEvent(event);
}
