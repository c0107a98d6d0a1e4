#pragma once

// The base of the program's windows that are not dialogs (the main window,
// the reminder windows, the notice): close actions, the close query,
// activation, first-showing placement. Subclasses override the *Event hooks
// to run their named handlers. Dialogs are Dialog.

#include "classic/formtraits.h"

#include <QMainWindow>

#include <memory>

class QKeyEvent;
class QMdiSubWindow;
class QScreen;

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
class Form : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form(FormStyle style, QWidget *parent = nullptr);
    ~Form() override;

    // Placement at the first showing.
    void setPosition(FormPosition position) { m_traits->setPosition(position); }
    // The layout's place, taken from the top left of the form's monitor.
    void setDesignedPosition(const QPoint &at) { m_traits->setDesignedPosition(at); }

    // A dialog frame (a notice): a caption with a close box, no minimize or
    // maximize box, not resizable (the client size is fixed to its size now).
    void setDialogBorder() { FormTraits::setDialogBorder(this); }

    // Outer size including the frame (applied to an MDI child's frame).
    void setOuterSize(int width, int height);
    QSize outerSize() const { return m_outerSize; }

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

    // Being destroyed: the screen activates it no more, nor a window in it.
    bool isDestroying() const { return m_traits->isDestroying(); }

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

    FormStyle m_style;
    std::unique_ptr<FormTraits> m_traits;
    bool m_ownedByApplication = false;
    bool m_freed = false;
    QSize m_outerSize;
};
