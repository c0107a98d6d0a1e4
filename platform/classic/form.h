#pragma once

// The base of every window of the program: close actions, the close query,
// activation, modal showing with a nested loop, first-showing placement.
// Subclasses override the *Event hooks to run their named handlers.

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QMdiSubWindow;
class QScreen;
class ModalShowing;

enum class CloseAction
{
    None,
    Hide,
    Free,
    Minimize
};
enum class FormStyle
{
    Normal,
    MdiForm,
    MdiChild,
    StayOnTop
};
// Default: where the window system puts a new window; ScreenCenter: in the
// middle of its monitor; Designed: at the layout's place on its monitor.
enum class FormPosition
{
    Default,
    ScreenCenter,
    Designed
};

namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
} // namespace ModalResult

class Form : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form(FormStyle style, QWidget *parent = nullptr);
    ~Form() override;

    // Placement at the first showing.
    void setPosition(FormPosition position) { m_position = position; }
    // The layout's place, taken from the top left of the form's monitor.
    void setDesignedPosition(const QPoint &at)
    {
        m_position = FormPosition::Designed;
        m_designedAt = at;
    }

    // A dialog frame: a caption with a close box, no minimize or maximize
    // box, not resizable (the form's client size is fixed to its size now).
    void setDialogBorder();

    // Outer size including the frame (applied to an MDI child's frame).
    void setOuterSize(int width, int height);
    QSize outerSize() const { return m_outerSize; }

    // Shows the form, runs a nested loop (timers keep ticking) until its modal
    // result is set, hides it (see ModalShowing). Throws EInvalidOperation for
    // a visible form, and EAbort when the program was told to end meanwhile,
    // so the handler that showed it ends there.
    int showModal();
    bool isShownModal() const { return m_modal; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);

    // Makes the form visible: nothing if it is visible already; otherwise
    // placed at the first showing, shown normally and activated.
    void showForm();

    // The close operation (close box, system menu, code).
    void closeForm();
    // Asks the form whether it may close (its close query); true when it may.
    bool closeQuery();

    // Closed with the action "free" and about to go: no longer counted.
    bool isFreed() const { return m_freed; }

    // The MDI frame's active child, if this form is an MDI frame.
    virtual Form *activeMdiChild() const { return nullptr; }
    // The frame around an MDI child, if this form is one.
    QMdiSubWindow *mdiFrame() const;

    // Called by the screen when this form is activated.
    void activateEvent();

    // Told at the start of every form's destruction, while the form is still
    // whole (the screen forgets it then).
    static void setOnDestroying(std::function<void(Form *)> handler);
    // Being destroyed: the screen activates it no more, nor a window in it.
    bool isDestroying() const { return m_destroying; }

    // The application owns the long-lived forms: "free" then ends the form
    // through the application instead of deleting it.
    void setOwnedByApplication() { m_ownedByApplication = true; }

Q_SIGNALS:
    // Closed with the action "free" while owned by the application.
    void freed();

protected:
    // The start of the form's destruction, for a form whose destructor ends
    // parts of it (the windows inside it) that the screen could otherwise
    // activate on their way out; the base's destructor calls it for the rest.
    void beginDestruction();
    // The monitor the form opens on at its first showing: the main window's.
    virtual QScreen *placementScreen() const;

    virtual void formActivate() {}
    virtual void formCloseQuery(bool &canClose) { Q_UNUSED(canClose) }
    virtual void formClose(CloseAction &action) { Q_UNUSED(action) }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CloseAction defaultCloseAction() const;
    bool pressAccelerator(QKeyEvent *key);
    void placeAtFirstShowing();
    // Places the window's frame, as far as it is known, in its monitor's middle.
    void centreOnScreen();

    FormStyle m_style;
    FormPosition m_position = FormPosition::Default;
    QPoint m_designedAt;
    QPointer<QScreen> m_placedOn;
    bool m_shownBefore = false;
    bool m_picturesLoaded = false;
    bool m_centreWhenFramed = false;
    QPoint m_centredClientAt;
    bool m_modal = false;
    bool m_ownedByApplication = false;
    bool m_freed = false;
    bool m_destroying = false;
    int m_modalResult = ModalResult::None;
    QSize m_outerSize;
    ModalShowing *m_modalShowing = nullptr;
};
