#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// While alive, the program's visible, enabled top-level windows are disabled
// (except the one being shown); afterwards exactly those are enabled again.
// Modal dialogs and message boxes use it instead of Qt's modality, so a
// window shown while they are open (a due reminder's notice) stays usable.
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
    QList<QPointer<QWidget>> m_disabled;
};
