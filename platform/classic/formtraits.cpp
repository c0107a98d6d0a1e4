#include "classic/formtraits.h"

#include "classic/monitors.h"
#include "look/classicfonts.h"
#include "look/textfit.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// Process-wide: the one screen object hears of every window's destruction.
std::function<void(QWidget *)> onDestroying;
} // namespace

void FormTraits::setOnDestroying(std::function<void(QWidget *)> handler)
{
    onDestroying = std::move(handler);
}

FormTraits::FormTraits(QWidget *window)
    : m_window(window), m_screen([] { return Monitors::ofMainWindow(); })
{
}

void FormTraits::setDesignedPosition(const QPoint &at)
{
    m_position = FormPosition::Designed;
    m_designedAt = at;
}

void FormTraits::setDialogBorder(QWidget *window)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    window->setFixedSize(window->size());
}

void FormTraits::beginDestruction()
{
    if (m_destroying)
        return;
    m_destroying = true;
    if (onDestroying)
        onDestroying(m_window);
}

void FormTraits::aboutToShow()
{
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    if (m_position == FormPosition::Default)
        return;
    m_placedOn = m_screen();
    if (m_position == FormPosition::Designed) {
        if (m_placedOn)
            m_window->move(m_placedOn->geometry().topLeft() + m_designedAt);
        return;
    }
    // Placed as a window that exists: the window manager then keeps the
    // client area where it was put and builds the frame around it. A place
    // given before would be taken as the frame's, which moves the client by
    // the frame, and the centring below would no longer recognise it.
    m_window->winId();
    centreOnScreen();
    // The window manager's frame is known only once it has framed the window
    // (its frame extents): centre the frame's outer size again then, unless
    // the window was moved meanwhile (framing moves the frame, not the client).
    if (QWindow *handle = m_window->windowHandle()) {
        m_centreWhenFramed = true;
        m_centredClientAt = m_window->geometry().topLeft();
        handle->installEventFilter(this);
    }
}

void FormTraits::centreOnScreen()
{
    if (!m_placedOn)
        return;
    QWindow *handle = m_window->windowHandle();
    const QRect frame = handle ? handle->frameGeometry() : m_window->frameGeometry();
    QMargins margins = Monitors::frameOf(handle);
    const bool framed =
        !margins.isNull() || m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
    // Not framed yet: the window manager will build a frame much like the
    // main window's around the client area, which is placed for it now. Some
    // window managers tell the frame only after the window shows.
    if (!framed)
        margins = Monitors::expectedFrame();
    const QPoint frameAt =
        Monitors::centred(m_placedOn, m_window->geometry().size().grownBy(margins));
    // A window's position is its frame's: before the window manager has
    // framed it that is the client area's, and it is placed again once the
    // frame's extents are known.
    const QPoint place = framed ? frameAt : frameAt + QPoint(margins.left(), margins.top());
    if ((framed ? frame.topLeft() : m_window->geometry().topLeft()) == place)
        return;
    m_window->move(place);
}

void FormTraits::stopCentringWhenFramed()
{
    m_centreWhenFramed = false;
    if (QWindow *handle = m_window->windowHandle())
        handle->removeEventFilter(this);
}

void FormTraits::windowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        // The layout sets its classic font before it makes a single control:
        // the mapped font goes in its place at once, so every control is made
        // with it and measures its text once, with the one font it will show.
        if (m_window->testAttribute(Qt::WA_SetFont)) {
            const QFont mapped = ClassicFonts::map(m_window->font());
            if (mapped != m_window->font())
                m_window->setFont(mapped);
        }
        break;
    case QEvent::Polish:
        // Before the first showing the layout's fonts and controls are in place.
        ClassicFonts::apply(m_window);
        break;
    case QEvent::Hide:
        // Hidden before it was ever framed: it comes back where it was left.
        if (m_centreWhenFramed)
            stopCentringWhenFramed();
        break;
    default:
        break;
    }
}

void FormTraits::windowShown()
{
    // Pictures are decoded when their window first shows: most runs never
    // open the About box, and a run without the splash screen never shows it.
    if (!m_picturesLoaded) {
        m_picturesLoaded = true;
        const QList<QLabel *> labels = m_window->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            const QString file = label->property("pictureFile").toString();
            if (!file.isEmpty() && label->pixmap().isNull())
                label->setPixmap(QPixmap(file));
        }
    }
    // Fonts and style are in place: no text may be cut by the classic sizes.
    TextFit::fitWindow(m_window);
    m_shownBefore = true;
}

bool FormTraits::eventFilter(QObject *watched, QEvent *event)
{
    if (m_centreWhenFramed && event->type() == QEvent::Expose &&
        watched == m_window->windowHandle()) {
        stopCentringWhenFramed();
        if (m_window->geometry().topLeft() == m_centredClientAt)
            centreOnScreen();
    }
    return QObject::eventFilter(watched, event);
}
