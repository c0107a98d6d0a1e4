#include "mdiframe.h"

#include "ansitext.h"
#include "dispatcher.h"
#include "mdiworkspace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionFrame>
#include <QStyleOptionTitleBar>

namespace {

// Counts changes of a frame's style or font: a picture of a frame drawn
// before one is never taken for a frame drawn after it.
quint64 lookGeneration = 0;

// Where the style draws the title bar inside the frame's outline, the bar
// sits this far in.
constexpr int TitleBarInset = 4;

// Rows of the frame's picture copied at once (see paintEvent).
constexpr int RowsPerBand = 80;

// How far one arrow key moves the frame while it is moved by the keyboard.
constexpr int KeyboardMoveStep = 8;

QFont titleFont()
{
    return QApplication::font("QMdiSubWindowTitleBar");
}

// A title elided to a width. Laying a title out is costly, and new windows
// come with the same title: the last one is kept.
QString elidedTitle(const QString &title, int width, const QFontMetrics &metrics)
{
    struct Elided
    {
        QString title;
        int width = -1;
        QFont font;
        QString shown;
    };
    static Elided last;
    const QFont font = titleFont();
    if (title != last.title || width != last.width || font != last.font) {
        last.title = title;
        last.width = width;
        last.font = font;
        last.shown = metrics.elidedText(title, Qt::ElideRight, width);
    }
    return last.shown;
}

// The title font's description, worked out again only when the font changes.
QString titleFontKey()
{
    static QFont font;
    static QString key = font.key();
    const QFont now = titleFont();
    if (now != font) {
        font = now;
        key = font.key();
    }
    return key;
}

// A screen reader meets the frame as a window named by its caption, inside
// the workspace.
class FrameAccessible final : public QAccessibleWidget
{
public:
    explicit FrameAccessible(MdiFrame *frame) : QAccessibleWidget(frame, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(
            static_cast<MdiFrame *>(widget())->workspace());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.active = static_cast<MdiFrame *>(widget())->isActive();
        state.movable = true;
        return state;
    }
};

QAccessibleInterface *frameAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("MdiFrame") && object && object->isWidgetType())
        return new FrameAccessible(static_cast<MdiFrame *>(object));
    return nullptr;
}

} // namespace

MdiFrame::MdiFrame(QWidget *window, MdiWorkspace *workspace, QWidget *viewport)
    : QWidget(viewport), m_window(window), m_workspace(workspace)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(frameAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)

    // A sub-window: Tab goes round its own controls.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(window->windowTitle().left(AnsiText::ShownCaptionLength));
    updateMargins();
    // Opaque, so that repaints inside it stop at it.
    window->setAutoFillBackground(true);
    // The window's size inside the frame, unless the window fits the frame to
    // itself as it arrives.
    resize(window->size().grownBy(contentsMargins()));
    window->setParent(this);
    window->setGeometry(contentsRect());
}

MdiFrame::~MdiFrame()
{
    m_workspace->frameGone(this);
}

int MdiFrame::borderWidth() const
{
    return style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
}

int MdiFrame::titleBarHeight() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.titleBarFlags = windowFlags();
    option.fontMetrics = QFontMetrics(titleFont());
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
}

int MdiFrame::titleBarInset() const
{
    return style()->styleHint(QStyle::SH_TitleBar_NoBorder, nullptr, this) ? 0 : TitleBarInset;
}

QRect MdiFrame::titleBarRect() const
{
    const int inset = titleBarInset();
    return QRect(inset, inset, width() - 2 * inset, titleBarHeight());
}

QSize MdiFrame::iconSize() const
{
    return QSize(style()->pixelMetric(QStyle::PM_MdiSubWindowMinimizedWidth, nullptr, this),
                 titleBarHeight() + 2 * titleBarInset());
}

void MdiFrame::updateMargins()
{
    const int border = borderWidth();
    setContentsMargins(border, titleBarInset() + titleBarHeight(), border, border);
}

QStyleOptionTitleBar MdiFrame::titleBarOption() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = windowFlags();
    option.titleBarState = int(windowState());
    option.icon = m_window ? m_window->windowIcon() : windowIcon();
    option.fontMetrics = QFontMetrics(titleFont());
    if (m_active) {
        option.state |= QStyle::State_Active;
        option.titleBarState |= int(QStyle::State_Active);
        option.palette.setCurrentColorGroup(QPalette::Active);
    } else {
        option.state &= ~QStyle::State_Active;
        option.palette.setCurrentColorGroup(QPalette::Inactive);
    }
    option.rect = titleBarRect();
    if (m_pressed != QStyle::SC_None) {
        option.activeSubControls = m_pressed;
        option.state |= QStyle::State_Sunken;
    }
    // Elided to the label's width, so the style lays out what shows only.
    option.text = windowTitle().left(AnsiText::ShownCaptionLength);
    const int labelWidth =
        style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this).width();
    option.text = elidedTitle(option.text, labelWidth, option.fontMetrics);
    return option;
}

void MdiFrame::paintEvent(QPaintEvent *event)
{
    // Frames alike (size, caption, state and look) paint alike: the style's
    // title bar is costly, and a run of new windows shares one picture.
    const QStyleOptionTitleBar option = titleBarOption();
    const qreal ratio = devicePixelRatioF();
    // The key's numbers go in as they are (a paint of a new window builds
    // one for itself and for the frame it deactivates).
    const qint64 look[] = {qint64(lookGeneration),
                           width(),
                           height(),
                           qRound64(ratio * 1000),
                           int(option.state),
                           option.titleBarState,
                           int(option.titleBarFlags),
                           int(option.activeSubControls),
                           option.icon.cacheKey(),
                           option.palette.cacheKey()};
    QString key = QStringLiteral("kelvane-frame:");
    key.append(QStringView(reinterpret_cast<const char16_t *>(look), sizeof(look) / 2));
    key += titleFontKey();
    key += u':';
    key += option.text;
    QPixmap decoration;
    if (!QPixmapCache::find(key, &decoration)) {
        decoration = QPixmap(size() * ratio);
        decoration.setDevicePixelRatio(ratio);
        paintDecoration(&decoration, option);
        QPixmapCache::insert(key, decoration);
    }
    // What is to be repainted (the border and title bar around the window),
    // in bands of a few rows: the painter hands a drawing of many rows to
    // helper threads, and a handover costs more than the rows themselves.
    QPainter painter(this);
    if (ratio != 1.0) {
        painter.drawPixmap(0, 0, decoration);
        return;
    }
    for (const QRect &part : event->region()) {
        for (int top = part.top(); top <= part.bottom(); top += RowsPerBand) {
            const QRect band(part.left(), top, part.width(),
                             std::min(RowsPerBand, part.bottom() + 1 - top));
            painter.drawPixmap(band.topLeft(), decoration, band);
        }
    }
}

void MdiFrame::paintDecoration(QPixmap *target, const QStyleOptionTitleBar &option) const
{
    QPainter painter(target);
    painter.fillRect(rect(), palette().window());
    painter.setFont(titleFont());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    // The outline: round the icon only where the style draws one around the
    // title bar, and never over the title bar.
    const bool inset = titleBarInset() > 0;
    if (isMinimized() && !inset)
        return;
    if (!inset)
        painter.setClipRect(rect().adjusted(0, titleBarRect().bottom() + 1, 0, 0));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.state.setFlag(QStyle::State_Active, m_active);
    frame.lineWidth = borderWidth();
    style()->drawPrimitive(QStyle::PE_FrameWindow, &frame, &painter, this);
}

void MdiFrame::updateTitleBar()
{
    // The border and the title bar only: the window inside stays as it is.
    update(QRegion(rect()).subtracted(isMinimized() ? QRect() : contentsRect()));
}

QStyle::SubControl MdiFrame::titleBarControlAt(const QPoint &pos) const
{
    if (!titleBarRect().contains(pos))
        return QStyle::SC_None;
    const QStyleOptionTitleBar option = titleBarOption();
    const QStyle::SubControl control =
        style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, pos, this);
    return control == QStyle::SC_None ? QStyle::SC_TitleBarLabel : control;
}

void MdiFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_keyboardMove)
        endKeyboardMove(true);
    m_workspace->activate(this);
    if (event->button() != Qt::LeftButton)
        return;
    switch (const QStyle::SubControl control = titleBarControlAt(event->position().toPoint())) {
    case QStyle::SC_None:
        break;
    case QStyle::SC_TitleBarSysMenu:
        openSystemMenu();
        break;
    case QStyle::SC_TitleBarLabel:
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - pos();
        break;
    default:
        m_pressed = control;
        updateTitleBar();
        break;
    }
}

void MdiFrame::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void MdiFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_dragging = false;
    const QStyle::SubControl pressed = m_pressed;
    if (pressed == QStyle::SC_None || event->button() != Qt::LeftButton)
        return;
    m_pressed = QStyle::SC_None;
    updateTitleBar();
    if (titleBarControlAt(event->position().toPoint()) == pressed)
        pressTitleBarButton(pressed);
}

void MdiFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    const QStyle::SubControl control = titleBarControlAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && control == QStyle::SC_TitleBarSysMenu) {
        if (m_systemMenu)
            m_systemMenu->hide();
        requestClose();
        return;
    }
    if (event->button() == Qt::LeftButton && control == QStyle::SC_TitleBarLabel && isMinimized()) {
        showNormal();
        m_workspace->activate(this);
        return;
    }
    mousePressEvent(event);
}

void MdiFrame::pressTitleBarButton(QStyle::SubControl control)
{
    const QPointer<MdiFrame> self(this);
    switch (control) {
    case QStyle::SC_TitleBarCloseButton:
        requestClose();
        break;
    case QStyle::SC_TitleBarMinButton:
        showMinimized();
        break;
    case QStyle::SC_TitleBarNormalButton:
        showNormal();
        if (self)
            m_workspace->activate(this);
        break;
    default:
        break;
    }
}

QMenu *MdiFrame::systemMenu()
{
    if (m_systemMenu)
        return m_systemMenu;
    m_systemMenu = new QMenu(this);
    QAction *restore = m_systemMenu->addAction(tr("&Restore"));
    QAction *moveItem = m_systemMenu->addAction(tr("&Move"));
    QAction *minimize = m_systemMenu->addAction(tr("Mi&nimize"));
    m_systemMenu->addSeparator();
    QAction *close = m_systemMenu->addAction(tr("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    close->setShortcutContext(Qt::WidgetShortcut);
    restore->setObjectName(QStringLiteral("restore"));
    moveItem->setObjectName(QStringLiteral("move"));
    minimize->setObjectName(QStringLiteral("minimize"));
    close->setObjectName(QStringLiteral("close"));
    Dispatcher::connect(m_systemMenu, &QMenu::aboutToShow, this, [this, restore, minimize] {
        restore->setEnabled(isMinimized());
        minimize->setEnabled(!isMinimized() && (windowFlags() & Qt::WindowMinimizeButtonHint));
    });
    Dispatcher::connect(restore, &QAction::triggered, this, [this] {
        showNormal();
        m_workspace->activate(this);
    });
    Dispatcher::connect(moveItem, &QAction::triggered, this, &MdiFrame::startKeyboardMove);
    Dispatcher::connect(minimize, &QAction::triggered, this, [this] { showMinimized(); });
    Dispatcher::connect(close, &QAction::triggered, this, &MdiFrame::requestClose);
    return m_systemMenu;
}

void MdiFrame::openSystemMenu()
{
    QStyleOptionTitleBar option = titleBarOption();
    const QRect icon =
        style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, this);
    systemMenu()->popup(mapToGlobal(QPoint(icon.left(), titleBarRect().bottom() + 1)));
}

void MdiFrame::startKeyboardMove()
{
    m_keyboardMove = true;
    m_keyboardMoveFrom = pos();
    setFocus(Qt::OtherFocusReason);
    grabKeyboard();
}

void MdiFrame::endKeyboardMove(bool keep)
{
    m_keyboardMove = false;
    releaseKeyboard();
    if (!keep)
        move(m_keyboardMoveFrom);
    focusWindow();
}

void MdiFrame::keyPressEvent(QKeyEvent *event)
{
    if (!m_keyboardMove) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        move(pos() + QPoint(-KeyboardMoveStep, 0));
        break;
    case Qt::Key_Right:
        move(pos() + QPoint(KeyboardMoveStep, 0));
        break;
    case Qt::Key_Up:
        move(pos() + QPoint(0, -KeyboardMoveStep));
        break;
    case Qt::Key_Down:
        move(pos() + QPoint(0, KeyboardMoveStep));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endKeyboardMove(true);
        break;
    case Qt::Key_Escape:
        endKeyboardMove(false);
        break;
    default:
        break;
    }
    event->accept();
}

void MdiFrame::requestClose()
{
    if (!m_window)
        return;
    const QPointer<MdiFrame> self(this);
    // The window's close handling decides: it may stay, be minimised, hidden
    // or released.
    if (m_window->close() && self && m_window && m_window->isHidden() && !isHidden())
        hide();
}

void MdiFrame::release()
{
    hide();
    deleteLater();
}

void MdiFrame::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    updateTitleBar();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.active = true;
        QAccessibleStateChangeEvent stateChange(this, changed);
        QAccessible::updateAccessibility(&stateChange);
    }
}

void MdiFrame::focusWindow()
{
    // A minimised frame keeps the keyboard itself: its window is hidden.
    if (isMinimized() || !m_window) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *target = m_lastFocus;
    if (!target || !m_window->isAncestorOf(target) || !target->isEnabled()
        || !target->isVisibleTo(this))
        target = nullptr;
    // Else the first control in the window's tab order.
    for (QWidget *w = m_window->nextInFocusChain(); !target && w && m_window->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)
            && !w->focusProxy())
            target = w;
    }
    (target ? target : static_cast<QWidget *>(this))->setFocus(Qt::OtherFocusReason);
}

bool MdiFrame::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContentsRectChange:
        if (m_window && !isMinimized())
            m_window->setGeometry(contentsRect());
        break;
    case QEvent::StyleChange:
    case QEvent::FontChange:
        ++lookGeneration; // pictures of the old look are not used again
        updateMargins();
        if (isMinimized())
            setFixedSize(iconSize());
        break;
    case QEvent::WindowTitleChange:
        updateTitleBar();
        if (QAccessible::isActive()) {
            QAccessibleEvent nameChange(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nameChange);
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MdiFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        minimizedChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState());
    else if (event->type() == QEvent::ActivationChange)
        updateTitleBar();
    QWidget::changeEvent(event);
}

void MdiFrame::minimizedChanged(Qt::WindowStates oldState)
{
    const Qt::WindowStates newState = windowState();
    const bool was = oldState & Qt::WindowMinimized;
    const bool is = newState & Qt::WindowMinimized;
    if (is && !was) {
        m_normalGeometry = geometry();
        // The keyboard stays with the frame, not with a control of another.
        if (m_window && m_window->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        if (m_window)
            m_window->hide();
        setFixedSize(iconSize());
    } else if (was && !is) {
        if (m_normalGeometry.isValid()) {
            setFixedSize(m_normalGeometry.size());
            move(m_normalGeometry.topLeft());
        }
        if (m_window) {
            m_window->setGeometry(contentsRect());
            m_window->show();
        }
        if (m_active)
            focusWindow();
    }
    update();
    Q_EMIT windowStateChanged(oldState, newState);
}

void MdiFrame::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        m_workspace->frameGeometryChanged(this, QRect(event->oldPos(), size()));
}

void MdiFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_window && !isMinimized())
        m_window->setGeometry(contentsRect());
    if (isVisible())
        m_workspace->frameGeometryChanged(this, QRect(pos(), event->oldSize()));
}

void MdiFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Minimising and restoring send their own: the frame shows all along.
    if (event->spontaneous())
        return;
    // The window shows with its frame (taking it in hid it).
    if (m_window && !isMinimized() && m_window->isHidden())
        m_window->show();
    m_workspace->frameShown(this);
}

void MdiFrame::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    if (m_keyboardMove)
        endKeyboardMove(true);
    m_workspace->frameHidden(this);
}
