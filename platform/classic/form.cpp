#include "classic/form.h"

#include "classic/dispatcher.h"
#include "classic/modalshowing.h"
#include "classic/monitors.h"
#include "core/exceptions.h"
#include "look/classicfonts.h"
#include "look/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcutEvent>
#include <QWindow>

namespace {
std::function<void(Form *)> onDestroying;
} // namespace

void Form::setOnDestroying(std::function<void(Form *)> handler)
{
    onDestroying = std::move(handler);
}

Form::Form(FormStyle style, QWidget *parent) : QMainWindow(parent), m_style(style)
{
    if (style == FormStyle::StayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

Form::~Form()
{
    beginDestruction();
}

void Form::beginDestruction()
{
    if (m_destroying)
        return;
    m_destroying = true;
    if (onDestroying)
        onDestroying(this);
}

void Form::setDialogBorder()
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_style == FormStyle::StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setFixedSize(size());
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

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (m_modalShowing && result != ModalResult::None)
        m_modalShowing->quit();
}

int Form::showModal()
{
    if (isVisible() || m_modal)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    if (ModalShowing::programEnding())
        throw EAbort();

    ModalShowing modal(this);
    m_modal = true;
    m_modalResult = ModalResult::None;
    m_modalShowing = &modal;
    const auto leave = qScopeGuard([this] {
        m_modalShowing = nullptr;
        m_modal = false;
    });
    showForm();
    if (m_modalResult != ModalResult::None)
        modal.quit();
    // Ends when the modal result is set, or when the program ends.
    const ModalEnd end = modal.exec();
    m_modalShowing = nullptr;
    m_modal = false;
    modal.finish();
    // The caller must not go on as if the window had been closed.
    if (end == ModalEnd::ProgramEnding)
        throw EAbort();
    return m_modalResult;
}

void Form::showForm()
{
    if (isVisible())
        return;
    if (!m_shownBefore)
        placeAtFirstShowing();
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

void Form::placeAtFirstShowing()
{
    m_shownBefore = true;
    if (m_position == FormPosition::Default)
        return;
    m_placedOn = placementScreen();
    if (m_position == FormPosition::Designed) {
        if (m_placedOn)
            move(m_placedOn->geometry().topLeft() + m_designedAt);
        return;
    }
    // Placed as a window that exists: the window manager then keeps the
    // client area where it was put and builds the frame around it. A place
    // given before would be taken as the frame's, which moves the client by
    // the frame, and the centring below would no longer recognise it.
    winId();
    centreOnScreen();
    // The window manager's frame is known only once it has framed the window
    // (its frame extents): centre the frame's outer size again then, unless
    // the window was moved meanwhile (framing moves the frame, not the client).
    if (QWindow *handle = windowHandle()) {
        m_centreWhenFramed = true;
        m_centredClientAt = geometry().topLeft();
        handle->installEventFilter(this);
    }
}

void Form::centreOnScreen()
{
    if (!m_placedOn)
        return;
    QWindow *handle = windowHandle();
    const QRect frame = handle ? handle->frameGeometry() : frameGeometry();
    QMargins margins = Monitors::frameOf(handle);
    const bool framed = !margins.isNull() || windowFlags().testFlag(Qt::FramelessWindowHint);
    // Not framed yet: the window manager will build a frame much like the
    // main window's around the client area, which is placed for it now. Some
    // window managers tell the frame only after the window shows.
    if (!framed)
        margins = Monitors::expectedFrame();
    const QPoint frameAt = Monitors::centred(m_placedOn, geometry().size().grownBy(margins));
    // A window's position is its frame's: before the window manager has
    // framed it that is the client area's, and it is placed again once the
    // frame's extents are known.
    const QPoint place = framed ? frameAt : frameAt + QPoint(margins.left(), margins.top());
    if ((framed ? frame.topLeft() : geometry().topLeft()) == place)
        return;
    move(place);
}

void Form::closeForm()
{
    if (m_modal) {
        setModalResult(ModalResult::Cancel);
        return;
    }
    // An MDI child closes through its frame, which asks the child first.
    if (QMdiSubWindow *frame = mdiFrame())
        frame->close();
    else
        close();
}

bool Form::closeQuery()
{
    bool canClose = true;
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
    if (m_modal) {
        event->ignore();
        setModalResult(ModalResult::Cancel);
        return;
    }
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
        event->ignore();
        if (frame)
            frame->showMinimized();
        else
            showMinimized();
        break;
    case CloseAction::Free:
        event->accept();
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
    // The layout sets its classic font before it makes a single control: the
    // mapped font goes in its place at once, so every control is made with
    // it and measures its text once, with the one font it will show.
    if (event->type() == QEvent::FontChange && testAttribute(Qt::WA_SetFont)) {
        const QFont mapped = ClassicFonts::map(font());
        if (mapped != font())
            setFont(mapped);
    }
    // Before the first showing the layout's fonts and controls are in place.
    if (event->type() == QEvent::Polish) {
        ClassicFonts::apply(this);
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
    // Hidden before it was ever framed: it comes back where it was left.
    if (event->type() == QEvent::Hide && m_centreWhenFramed) {
        m_centreWhenFramed = false;
        if (QWindow *handle = windowHandle())
            handle->removeEventFilter(this);
    }
    return QMainWindow::event(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (m_centreWhenFramed && event->type() == QEvent::Expose && watched == windowHandle()) {
        m_centreWhenFramed = false;
        watched->removeEventFilter(this);
        if (geometry().topLeft() == m_centredClientAt)
            centreOnScreen();
        return false;
    }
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
    // Pictures are decoded when their window first shows: most runs never
    // open the About box, and a run without the splash screen never shows it.
    if (!m_picturesLoaded) {
        m_picturesLoaded = true;
        const QList<QLabel *> labels = findChildren<QLabel *>();
        for (QLabel *label : labels) {
            const QString file = label->property("pictureFile").toString();
            if (!file.isEmpty() && label->pixmap().isNull())
                label->setPixmap(QPixmap(file));
        }
    }
    // Fonts and style are in place: no text may be cut by the classic sizes.
    TextFit::fitWindow(this);
    m_shownBefore = true;
    QMainWindow::showEvent(event);
}
