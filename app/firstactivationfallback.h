#pragma once

// The main window's first activation shows the splash screen and then opens
// the reminder named on the command line. It comes when the window system
// gives the main window the focus, and a compositor may withhold that from a
// window the user did not click (Wayland ones do). So once the main window
// is shown, the program waits a moment and, if no activation came, runs it
// itself; the focus arriving later then activates nothing anew.

#include "time/timer.h"

#include <QObject>
#include <QPointer>

class Form;

class FirstActivationFallback : public QObject
{
public:
    // How long the window system has to activate the shown main window.
    static constexpr int PatienceMs = 1000;

    explicit FirstActivationFallback(Form *mainForm);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void waitedEnough();

    QPointer<Form> m_mainForm;
    Timer m_wait;
};
