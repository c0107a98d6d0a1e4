#pragma once

// The client area of an MDI frame window: it holds the child windows, each in
// an MdiFrame, keeps track of the active one and of the order in which they
// were created and activated, arranges them, and scrolls when one lies partly
// outside it.
//
// It stays light with thousands of windows: adding, activating or raising a
// window never visits the others. The scroll range follows a bounding
// rectangle kept as windows come; only a window moving or going makes it be
// worked out again, once, when the event loop next runs. A frame that an
// activated frame covers exactly (as new windows cover old ones once the
// default places wrap round) is hidden, so painting never walks more frames
// than show; it shows again as soon as the one on top leaves the place.

#include <QAbstractScrollArea>
#include <QBrush>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>

#include "mdiframe.h"

class MdiWorkspace final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Order { Creation, Stacking, Activation };

    explicit MdiWorkspace(QWidget *parent = nullptr);
    ~MdiWorkspace() override;
    Q_DISABLE_COPY_MOVE(MdiWorkspace)

    // Puts `window` in a new frame at the next default place (a step down and
    // right from the last new one, back at the top left when it would leave
    // the visible area). The frame shows with the window.
    MdiFrame *addWindow(QWidget *window);

    // Activates a frame: raised, its title bar active, the focus in its window
    // (on the control that last had it). nullptr: none is active.
    void activate(MdiFrame *frame);
    MdiFrame *activeFrame() const { return m_active; }

    // Creation: oldest first. Stacking: bottom first. Activation: the most
    // recently activated first; frames never activated after them, oldest first.
    QList<MdiFrame *> frames(Order order = Order::Creation) const;
    bool isEmpty() const { return m_frames.isEmpty(); }

    // Each shown, not minimised frame a title bar lower and further right than
    // the one before, from the top left, back there when one would leave the
    // visible area; the active one ends on top.
    void cascade();
    // Next and previous window, in creation order (Ctrl+F6, Ctrl+Shift+F6).
    void activateNext();
    void activatePrevious();
    // Asks every window to close.
    void closeAll();
    // Shows every frame hidden under a newer one at the same place, before
    // frames are arranged anew.
    void uncoverAll();

    void setBackground(const QBrush &background);

Q_SIGNALS:
    // After the active frame changed; nullptr when none is left.
    void activeFrameChanged(MdiFrame *frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class MdiFrame;

    // Told by the frames.
    void frameShown(MdiFrame *frame);
    void frameHidden(MdiFrame *frame);
    void frameGeometryChanged(MdiFrame *frame, const QRect &old);
    void frameGone(MdiFrame *frame);

    void focusChanged(QWidget *now);
    MdiFrame *frameOf(QWidget *widget) const;
    void activateNextShown(int step);
    // Moves the frame to a cascade place: `place`, or the top left when it
    // would not fit there. Returns the place of the next frame.
    QPoint placeInCascade(MdiFrame *frame, QPoint place) const;
    void activateAfterLeaving(MdiFrame *frame);
    void moveToFront(MdiFrame *frame);
    void unlink(MdiFrame *frame);
    void coverUnder(MdiFrame *frame);
    void leavePlace(MdiFrame *frame);
    void detach(MdiFrame *frame);
    static void setCovered(MdiFrame *frame, bool covered);
    QRect contentRect(const MdiFrame *frame) const;
    void invalidateBounds();
    void scheduleScrollBarUpdate();
    void updateScrollBars();

    QMetaObject::Connection m_focusWatch;
    QList<MdiFrame *> m_frames;
    MdiFrame *m_active = nullptr;
    // The activation list's ends.
    MdiFrame *m_newest = nullptr;
    MdiFrame *m_oldest = nullptr;
    QPoint m_nextPlace;
    // The frame on top at each place (content rectangle) where one covers
    // another exactly.
    QHash<quint64, MdiFrame *> m_topAt;
    QBrush m_background;
    // The shown frames' bounding rectangle in content coordinates (the
    // viewport's at scroll position 0); empty when it must be worked out anew.
    QRect m_bounds;
    bool m_boundsValid = true;
    bool m_scrollBarUpdatePending = false;
    bool m_scrolling = false;
};
