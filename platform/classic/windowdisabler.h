#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

// While alive, the program's visible, enabled top-level windows are disabled
// (except the one being shown); afterwards exactly those are enabled again.
// Modal dialogs and message boxes use it (through ModalShowing) instead of
// Qt's modality, so a window shown while they are open (a due reminder's
// notice) stays usable.
//
// Three things Qt does not do for a disabled window, done here:
// - it keeps its focused control: disabling takes the focus away, and the
//   window would otherwise hand it to its first control when it is active
//   again (the first reminder window instead of the one the user was in);
// - it refuses the window manager's close requests (title-bar close box,
//   WM_DELETE_WINDOW): a disabled window takes no requests from the user;
// - its activation (a click on it, the window manager's focus) goes on to the
//   window shown over it.
class WindowDisabler
{
public:
    explicit WindowDisabler(const QWidget *except = nullptr);
    ~WindowDisabler();
    WindowDisabler(const WindowDisabler &) = delete;
    WindowDisabler &operator=(const WindowDisabler &) = delete;

    // Enables the windows again before the destructor would.
    void release();

private:
    struct Disabled
    {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    QList<Disabled> m_disabled;
    std::unique_ptr<QObject> m_guard;
};
