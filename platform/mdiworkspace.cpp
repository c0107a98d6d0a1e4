/*
 * Manages MdiFrame children of a scrollable viewport through three records: a creation list, an
 * activation list linked through the frames themselves, and stacks of frames lying at exactly the
 * same place. activate() is the central path: it marks the frame active, moves it to the front of
 * the activation list, raises it, and hides the frame it covers exactly. The frames report being
 * shown, hidden, moved or destroyed, and those handlers repair the records and choose a successor
 * when the active frame leaves. Stacks and scroll bounds use content coordinates, so scrolling
 * does not disturb them. Scroll bars are brought up to date later, from the event loop.
 */
#include "mdiworkspace.h"

#include "dispatcher.h"
#include "mdiframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace {

// A screen reader meets the workspace as a layered pane whose children are
// the frames, oldest first.
class WorkspaceAccessible final : public QAccessibleWidget
{
public:
    explicit WorkspaceAccessible(MdiWorkspace *workspace)
        : QAccessibleWidget(workspace, QAccessible::LayeredPane)
    {
    }

    int childCount() const override { return frames().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<MdiFrame *> all = frames();
        return index >= 0 && index < all.size()
                   ? QAccessible::queryAccessibleInterface(all.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // An object that is no MdiFrame casts to null, which the list does not hold, so the answer
        // is then -1.
        return int(frames().indexOf(qobject_cast<MdiFrame *>(child->object())));
    }

private:
    QList<MdiFrame *> frames() const
    {
        return static_cast<MdiWorkspace *>(widget())->frames(MdiWorkspace::Order::Creation);
    }
};

// A content rectangle as a key (a clash only costs a frame left shown).
quint64 placeKey(const QRect &place)
{
    // Each number keeps its low 16 bits: (20, 40) sized 300x200 gives 0x00140028012C00C8. Values
    // 65536 apart share a key, which is why coverUnder() compares the real rectangles as well.
    return quint64(quint16(place.x())) << 48 | quint64(quint16(place.y())) << 32
           | quint64(quint16(place.width())) << 16 | quint64(quint16(place.height()));
}

// Returning null for other classes leaves them to Qt's remaining factories.
QAccessibleInterface *workspaceAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("MdiWorkspace") && object && object->isWidgetType())
        return new WorkspaceAccessible(static_cast<MdiWorkspace *>(object));
    return nullptr;
}

} // namespace

MdiWorkspace::MdiWorkspace(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The static initialiser runs once per process, so several workspaces do not install the
    // factory repeatedly.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(workspaceAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)

    setFrameStyle(QFrame::NoFrame);
    m_background = palette().brush(QPalette::Dark);
    // Qt no longer clears the viewport before painting, so paintEvent() has to fill the whole
    // exposed rectangle.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    struct Key
    {
        QKeySequence keys;
        void (MdiWorkspace::*command)();
    };
    // Qt usually reports Shift+Tab as Backtab, hence both spellings for going backwards.
    const Key keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F6), &MdiWorkspace::activateNext},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), &MdiWorkspace::activateNext},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), &MdiWorkspace::activatePrevious},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), &MdiWorkspace::activatePrevious},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), &MdiWorkspace::activatePrevious},
    };
    for (const Key &key : keys) {
        auto *shortcut = new QShortcut(key.keys, this);
        Dispatcher::connect(shortcut, &QShortcut::activated, this, key.command);
    }
    auto *closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    Dispatcher::connect(closeKey, &QShortcut::activated, this, [this] {
        if (m_active)
            m_active->requestClose();
    });

    m_focusWatch = Dispatcher::connect(qApp, &QApplication::focusChanged, this,
                                       [this](QWidget *, QWidget *now) { focusChanged(now); });
}

MdiWorkspace::~MdiWorkspace()
{
    // The frames go while the lists they leave still exist; no activation
    // is announced on the way.
    m_active = nullptr;
    // The focus leaves this widget as its base class goes, after this object
    // has stopped being a workspace.
    QObject::disconnect(m_focusWatch);
    // A copy, because frameGone() removes entries from m_frames while the frames are being
    // deleted.
    const QList<MdiFrame *> frames = m_frames;
    for (MdiFrame *frame : frames)
        delete frame;
}

MdiFrame *MdiWorkspace::addWindow(QWidget *window)
{
    auto *frame = new MdiFrame(window, this, viewport());
    m_frames.append(frame);
    // Never activated yet: last in the activation list.
    frame->m_newer = m_oldest;
    if (m_oldest)
        m_oldest->m_older = frame;
    m_oldest = frame;
    // In an empty list the new frame is both ends.
    if (!m_newest)
        m_newest = frame;

    m_nextPlace = placeInCascade(frame, m_nextPlace);
    return frame;
}

// Places are in viewport coordinates, so a cascade starts at the visible corner even when
// scrolled. With a step of 24, a 400x300 frame in an 800x600 area still fits at (288, 288), but at
// (312, 312) it would reach 612, so it goes to (0, 0) and the next place is (24, 24). A frame
// larger than the area lands at the top left each time.
QPoint MdiWorkspace::placeInCascade(MdiFrame *frame, QPoint place) const
{
    // Back at the top left when the frame would reach beyond the visible area.
    const QRect visible = viewport()->rect();
    if (place != QPoint(0, 0)
        && (place.x() + frame->width() > visible.width()
            || place.y() + frame->height() > visible.height()))
        place = QPoint(0, 0);
    frame->move(place);
    const int step = frame->contentsMargins().top();
    return place + QPoint(step, step);
}

QList<MdiFrame *> MdiWorkspace::frames(Order order) const
{
    switch (order) {
    case Order::Creation:
        return m_frames;
    case Order::Activation: {
        QList<MdiFrame *> list;
        list.reserve(m_frames.size());
        for (MdiFrame *frame = m_newest; frame; frame = frame->m_older)
            list.append(frame);
        return list;
    }
    case Order::Stacking: {
        QList<MdiFrame *> list;
        list.reserve(m_frames.size());
        // Qt keeps sibling widgets in stacking order in the child list, and raise() moves one to
        // its end.
        for (QObject *child : viewport()->children()) {
            if (auto *frame = qobject_cast<MdiFrame *>(child))
                list.append(frame);
        }
        return list;
    }
    }
    return m_frames;
}

void MdiWorkspace::activate(MdiFrame *frame)
{
    if (frame && frame->workspace() != this)
        return;
    // A covered frame has to leave its stack before it shows, so that its neighbours are joined.
    // coverUnder() can then put it on top, with the former top beneath it.
    if (frame && frame->m_coveredBy) {
        detach(frame);
        setCovered(frame, false);
    }
    if (frame == m_active) {
        if (frame) {
            frame->raise();
            coverUnder(frame);
            // Focus already inside the frame stays where it is; setting it again could take it
            // from the control in use.
            if (!frame->isAncestorOf(QApplication::focusWidget()) && !frame->hasFocus())
                frame->focusWindow();
        }
        return;
    }
    MdiFrame *previous = m_active;
    // Set before any focus moves: focusChanged() then finds the frame already active and does not
    // call back into activate().
    m_active = frame;
    if (previous)
        previous->setActive(false);
    if (frame) {
        moveToFront(frame);
        frame->setActive(true);
        frame->raise();
        coverUnder(frame);
        frame->focusWindow();
    }
    // Sent last, so that receivers find the list, the stacking and activeFrame() already settled.
    Q_EMIT activeFrameChanged(frame);
}

void MdiWorkspace::activateNext()
{
    activateNextShown(1);
}

void MdiWorkspace::activatePrevious()
{
    activateNextShown(-1);
}

void MdiWorkspace::activateNextShown(int step)
{
    const qsizetype count = m_frames.size();
    if (count == 0)
        return;
    // With no active frame the start is chosen so that the first step lands on the first frame
    // going forwards, or on the last going backwards.
    const qsizetype from = m_active ? m_frames.indexOf(m_active) : (step > 0 ? count - 1 : 0);
    for (qsizetype i = 1; i <= count; ++i) {
        // Adding count corrects the negative remainder C++ gives: from 0 of 3 with step -1, -1
        // becomes 2. The last round comes back to the starting frame itself.
        MdiFrame *frame = m_frames.at(((from + step * i) % count + count) % count);
        if (frame->isOpen()) {
            activate(frame);
            return;
        }
    }
}

void MdiWorkspace::closeAll()
{
    // The copy keeps the iteration valid if a close removes its frame from m_frames.
    const QList<MdiFrame *> frames = m_frames;
    for (MdiFrame *frame : frames)
        frame->requestClose();
}

void MdiWorkspace::cascade()
{
    // Has to come first: covered frames are hidden, and the loop below would leave them out.
    uncoverAll();
    QList<MdiFrame *> order;
    for (MdiFrame *frame : std::as_const(m_frames)) {
        if (!frame->isHidden() && !frame->isMinimized() && frame != m_active)
            order.append(frame);
    }
    if (m_active && !m_active->isHidden() && !m_active->isMinimized())
        order.append(m_active);
    QPoint place(0, 0);
    for (MdiFrame *frame : std::as_const(order)) {
        place = placeInCascade(frame, place);
        // Raising in placing order makes the stacking match the cascade. coverUnder() then hides
        // an earlier frame only if, after a wrap, one of the same size lands exactly on it.
        frame->raise();
        coverUnder(frame);
    }
    // Windows added later carry on from the end of this cascade.
    m_nextPlace = place;
}

void MdiWorkspace::setBackground(const QBrush &background)
{
    m_background = background;
    viewport()->update();
}

void MdiWorkspace::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
}

bool MdiWorkspace::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        scheduleScrollBarUpdate();
    return QAbstractScrollArea::viewportEvent(event);
}

void MdiWorkspace::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves every frame, but none within the content.
    m_scrolling = true;
    // This moves the child frames too, and their geometry reports are ignored while m_scrolling is
    // set. Their content rectangles stay the same, because the scroll bar values changed by the
    // opposite amount.
    viewport()->scroll(dx, dy);
    m_scrolling = false;
    // The range includes the current scroll value, so it can change although no frame moved within
    // the content.
    scheduleScrollBarUpdate();
}

// ---- What the frames tell ---------------------------------------------------

void MdiWorkspace::frameShown(MdiFrame *frame)
{
    // Shown by someone else while covered: it leaves its stack.
    if (frame->m_coveredBy && !frame->m_coverChanging)
        detach(frame);
    // A frame that appears can only enlarge the bounds. If they are invalid, the pending
    // recalculation picks it up.
    if (m_boundsValid)
        m_bounds |= contentRect(frame);
    scheduleScrollBarUpdate();
}

void MdiWorkspace::frameHidden(MdiFrame *frame)
{
    // Hidden only because another frame covers it: it keeps its stack links, and the bounds stay
    // right since the covering frame has the same rectangle.
    if (frame->m_coverChanging)
        return;
    // Reveals the frame beneath, if there is one, before a successor is looked for.
    leavePlace(frame);
    invalidateBounds();
    if (frame == m_active)
        activateAfterLeaving(frame);
}

void MdiWorkspace::frameGeometryChanged(MdiFrame *frame, const QRect &old)
{
    if (m_scrolling)
        return;
    // Moved or resized away from its recorded place: whatever it covered there must show again. It
    // takes a new place only when coverUnder() next runs for it.
    if (frame->m_place.isValid() && frame->m_place != contentRect(frame))
        leavePlace(frame);
    // Still inside the bounds, or only grown: the bounds only grow too.
    const QRect now = contentRect(frame);
    // The difference between content and viewport position is the scroll offset, so this puts the
    // old rectangle into content coordinates. At offset 50, an old left edge of 30 becomes 80.
    const QRect before = old.translated(now.topLeft() - frame->pos());
    // One pixel in from each side: a rectangle within this touched no edge, so its departure
    // cannot shrink the bounds. With bounds spanning 0 to 499, one ending at 499 may have held
    // that edge and forces a recalculation, unless the new rectangle contains it.
    const QRect inner = m_bounds.adjusted(1, 1, -1, -1);
    if (m_boundsValid && (inner.contains(before) || now.contains(before)))
        m_bounds |= now;
    else
        invalidateBounds();
    scheduleScrollBarUpdate();
}

void MdiWorkspace::frameGone(MdiFrame *frame)
{
    // A covered frame holds no place of its own and only has to be taken out from between its
    // neighbours.
    if (frame->m_coveredBy)
        detach(frame);
    else
        leavePlace(frame);
    unlink(frame);
    m_frames.removeOne(frame);
    invalidateBounds();
    if (frame == m_active)
        activateAfterLeaving(frame);
}

void MdiWorkspace::activateAfterLeaving(MdiFrame *frame)
{
    // The most recently activated frame still shown takes over.
    MdiFrame *next = nullptr;
    // The leaving frame is skipped explicitly, since a frame that was merely hidden is still in
    // the activation list.
    for (MdiFrame *f = m_newest; f && !next; f = f->m_older) {
        if (f != frame && f->isOpen())
            next = f;
    }
    if (next) {
        activate(next);
        return;
    }
    m_active = nullptr;
    frame->setActive(false);
    Q_EMIT activeFrameChanged(nullptr);
}

void MdiWorkspace::focusChanged(QWidget *now)
{
    MdiFrame *frame = frameOf(now);
    if (!frame)
        return;
    // Focus on the frame itself is not recorded, so the control remembered from before is kept.
    if (now != frame)
        frame->m_lastFocus = now;
    if (frame != m_active)
        activate(frame);
}

// Climbs to the direct child of the viewport. It stops at a window, so focus in a dialog whose
// parent lies within a frame does not count as focus in that frame.
MdiFrame *MdiWorkspace::frameOf(QWidget *widget) const
{
    QWidget *inner = viewport();
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->parentWidget() == inner)
            return qobject_cast<MdiFrame *>(w);
    }
    return nullptr;
}

// ---- Activation list ----------------------------------------------------------

void MdiWorkspace::unlink(MdiFrame *frame)
{
    // A missing neighbour means the frame is an end of the list, or is not linked at all; the test
    // against the end pointer tells which. Removing the only frame leaves both ends null.
    if (frame->m_newer)
        frame->m_newer->m_older = frame->m_older;
    else if (m_newest == frame)
        m_newest = frame->m_older;
    if (frame->m_older)
        frame->m_older->m_newer = frame->m_newer;
    else if (m_oldest == frame)
        m_oldest = frame->m_newer;
    frame->m_newer = frame->m_older = nullptr;
}

void MdiWorkspace::moveToFront(MdiFrame *frame)
{
    if (m_newest == frame)
        return;
    unlink(frame);
    frame->m_older = m_newest;
    if (m_newest)
        m_newest->m_newer = frame;
    m_newest = frame;
    if (!m_oldest)
        m_oldest = frame;
}

// ---- Frames covered by others at the same place --------------------------------

void MdiWorkspace::setCovered(MdiFrame *frame, bool covered)
{
    // The flag lets frameShown() and frameHidden() tell this change from one made by somebody
    // else, which would break up the stack.
    frame->m_coverChanging = true;
    frame->setVisible(!covered);
    frame->m_coverChanging = false;
}

void MdiWorkspace::coverUnder(MdiFrame *frame)
{
    if (frame->isHidden() || frame->isMinimized() || m_scrolling)
        return;
    const QRect place = contentRect(frame);
    const quint64 key = placeKey(place);
    // Already on top here, so the stack stays as it is.
    if (frame->m_place == place && m_topAt.value(key) == frame)
        return;
    // Before the map is consulted, because this may erase an entry and also reveals what the frame
    // covered at its old place.
    leavePlace(frame);
    MdiFrame *&top = m_topAt[key];
    MdiFrame *under = top;
    // The entry alone proves nothing: keys can clash, and the frame found may have moved or been
    // minimised since.
    if (under && under != frame && !under->isHidden() && !under->isMinimized()
        && !under->m_coveredBy && contentRect(under) == place) {
        under->m_coveredBy = frame;
        // Only the top of a stack has a valid m_place. The frame beneath keeps its own m_covering,
        // so stacks can grow deeper: C over B over A.
        under->m_place = QRect();
        frame->m_covering = under;
        setCovered(under, true);
    }
    top = frame;
    frame->m_place = place;
}

void MdiWorkspace::leavePlace(MdiFrame *frame)
{
    if (!frame->m_place.isValid())
        return;
    // Uses the recorded place, not the present geometry, because the frame may already have moved.
    const quint64 key = placeKey(frame->m_place);
    MdiFrame *under = frame->m_covering;
    frame->m_covering = nullptr;
    frame->m_place = QRect();
    const auto top = m_topAt.find(key);
    // The frame beneath becomes the top and takes over the entry. When C leaves C over B over A, B
    // shows and still covers A.
    if (under) {
        under->m_coveredBy = nullptr;
        under->m_place = contentRect(under);
        setCovered(under, false);
        if (top != m_topAt.end())
            *top = under;
    } else if (top != m_topAt.end() && *top == frame) {
        m_topAt.erase(top);
    }
}

// Requires a covered frame, since m_coveredBy is used unchecked. Taking B out of C over B over A
// leaves C over A; the map still names C. Visibility is left to the caller.
void MdiWorkspace::detach(MdiFrame *frame)
{
    MdiFrame *above = frame->m_coveredBy;
    MdiFrame *below = frame->m_covering;
    above->m_covering = below;
    if (below)
        below->m_coveredBy = above;
    frame->m_coveredBy = nullptr;
    frame->m_covering = nullptr;
    frame->m_place = QRect();
}

void MdiWorkspace::uncoverAll()
{
    m_topAt.clear();
    for (MdiFrame *frame : std::as_const(m_frames)) {
        // Read before the links are cleared, because only frames hidden by covering may be shown;
        // those hidden for other reasons stay hidden.
        const bool covered = frame->m_coveredBy;
        frame->m_coveredBy = nullptr;
        frame->m_covering = nullptr;
        frame->m_place = QRect();
        if (covered)
            setCovered(frame, false);
    }
}

// ---- Scroll range -------------------------------------------------------------

QRect MdiWorkspace::contentRect(const MdiFrame *frame) const
{
    return frame->geometry().translated(horizontalScrollBar()->value(),
                                        verticalScrollBar()->value());
}

void MdiWorkspace::invalidateBounds()
{
    m_boundsValid = false;
    m_bounds = QRect();
    scheduleScrollBarUpdate();
}

void MdiWorkspace::scheduleScrollBarUpdate()
{
    if (m_scrollBarUpdatePending)
        return;
    m_scrollBarUpdatePending = true;
    // Requests made before the timer fires are merged into one update. The flag is cleared first,
    // so that a resize caused by scroll bars appearing can schedule another. Having this as
    // context drops the call if the workspace is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_scrollBarUpdatePending = false;
        updateScrollBars();
    });
}

void MdiWorkspace::updateScrollBars()
{
    if (!m_boundsValid) {
        m_bounds = QRect();
        for (MdiFrame *frame : std::as_const(m_frames)) {
            // Covered frames are skipped too, which loses nothing: the one on top has the same
            // rectangle.
            if (!frame->isHidden())
                m_bounds |= contentRect(frame);
        }
        m_boundsValid = true;
    }
    // The range covers every frame and the place scrolled to now.
    const QSize visible = viewport()->size();
    QScrollBar *bars[] = {horizontalScrollBar(), verticalScrollBar()};
    for (int axis = 0; axis < 2; ++axis) {
        QScrollBar *bar = bars[axis];
        const int value = bar->value();
        const int extent = axis == 0 ? visible.width() : visible.height();
        // Starting from the current value keeps setRange() from clamping it and shifting the view.
        // At value 0 with an extent of 800, bounds from -40 to 899 give a range of -40 to 100; if
        // everything fits, it is 0 to 0.
        int low = value;
        int high = value;
        if (!m_bounds.isNull()) {
            low = std::min(low, axis == 0 ? m_bounds.left() : m_bounds.top());
            high = std::max(high, (axis == 0 ? m_bounds.right() : m_bounds.bottom()) + 1 - extent);
        }
        bar->setRange(low, high);
        bar->setPageStep(extent);
        bar->setSingleStep(std::max(1, extent / 20));
    }
}
