#pragma once

// The frame around one window of an MdiWorkspace: a border and a title bar
// drawn with the current style (system menu, minimise and close buttons, the
// caption elided to the bar), and the window inside, fixed in size. Dragged by
// its title bar; a press anywhere in it activates it. Minimised, it is an icon
// of its title bar alone.
//
// The window inside paints opaquely: its controls' repaints (a caret's blink)
// never reach the frame. The frame repaints its border and title bar only.

#include <QPointer>
#include <QStyle>
#include <QWidget>

class MdiWorkspace;
class QMenu;
class QStyleOptionTitleBar;

class MdiFrame final : public QWidget
{
    Q_OBJECT

public:
    // Takes `window` into the frame; `viewport` is the workspace's viewport.
    MdiFrame(QWidget *window, MdiWorkspace *workspace, QWidget *viewport);
    ~MdiFrame() override;
    Q_DISABLE_COPY_MOVE(MdiFrame)

    QWidget *widget() const { return m_window; }
    MdiWorkspace *workspace() const { return m_workspace; }
    bool isActive() const { return m_active; }
    // Open in the workspace: shown, or only out of sight under a newer frame
    // that covers it exactly (hidden so that painting skips it).
    bool isOpen() const { return !isHidden() || m_coveredBy; }

    // Asks the window to close: its own close handling decides what follows
    // (the close button, the system menu's Close, Ctrl+F4).
    void requestClose();
    // The window has gone for good: the frame leaves the workspace and is
    // deleted once the current event has been handled.
    void release();

    // The title bar, in the frame's coordinates.
    QRect titleBarRect() const;
    // The title bar's height and the border's width under the current style.
    int titleBarHeight() const;
    int borderWidth() const;
    // How far in the title bar sits: none where the style draws no outline
    // around it.
    int titleBarInset() const;

    // The system menu, as the title bar's icon opens it (built on first use).
    QMenu *systemMenu();

Q_SIGNALS:
    void windowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class MdiWorkspace;

    QStyleOptionTitleBar titleBarOption() const;
    // The border and title bar as the style draws them, into a picture of the frame's size.
    void paintDecoration(QPixmap *target, const QStyleOptionTitleBar &option) const;
    QStyle::SubControl titleBarControlAt(const QPoint &pos) const;
    void pressTitleBarButton(QStyle::SubControl control);
    void openSystemMenu();
    void startKeyboardMove();
    void endKeyboardMove(bool keep);
    void setActive(bool active);
    void updateMargins();
    void updateTitleBar();
    void minimizedChanged(Qt::WindowStates oldState);
    void focusWindow();
    QSize iconSize() const;

    QPointer<QWidget> m_window;
    MdiWorkspace *m_workspace;
    bool m_active = false;
    // The control that last had the focus in this frame: it gets it back.
    QPointer<QWidget> m_lastFocus;
    // Where and how large the frame was before it was minimised.
    QRect m_normalGeometry;
    // The title bar button pressed and not yet released.
    QStyle::SubControl m_pressed = QStyle::SC_None;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_keyboardMove = false;
    QPoint m_keyboardMoveFrom;
    QMenu *m_systemMenu = nullptr;
    // The workspace's activation list: the frame activated just before and
    // just after this one.
    MdiFrame *m_older = nullptr;
    MdiFrame *m_newer = nullptr;
    // Frames at exactly the same place form a stack: the one on top is shown,
    // the ones under it are hidden until it leaves the place.
    MdiFrame *m_coveredBy = nullptr;
    MdiFrame *m_covering = nullptr;
    // Where this frame was last registered as the top of such a stack.
    QRect m_place;
    // The workspace is hiding or showing it as covered or uncovered.
    bool m_coverChanging = false;
};
