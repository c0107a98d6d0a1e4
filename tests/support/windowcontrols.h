#pragma once

// The controls of a reminder window, of the notice and of the main window,
// found by the names their layouts give them, as a user's tools find them. A
// window without the control asked for ends the run (its layout no longer is
// the one tested), except where a function says it gives none.

#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <QtGlobal>

#include "controls/bitbtn.h"
#include "controls/panelstatusbar.h"
#include "reminders/maskedit.h"

template <class Control> Control *controlOf(const QWidget &window, const char *name)
{
    Control *control = window.findChild<Control *>(QLatin1String(name));
    if (!control)
        qFatal("The window has no control %s", name);
    return control;
}

// A reminder window's controls.
inline MaskEdit *timeFieldOf(const QWidget &window)
{
    return controlOf<MaskEdit>(window, "MaskEdit1");
}
inline QLineEdit *messageFieldOf(const QWidget &window)
{
    return controlOf<QLineEdit>(window, "Edit1");
}
inline BitBtn *okButtonOf(const QWidget &window)
{
    return controlOf<BitBtn>(window, "BitBtn1");
}
inline BitBtn *cancelButtonOf(const QWidget &window)
{
    return controlOf<BitBtn>(window, "BitBtn2");
}
inline BitBtn *saveButtonOf(const QWidget &window)
{
    return controlOf<BitBtn>(window, "BitBtn3");
}

// The notice's.
inline QTextEdit *memoOf(const QWidget &notice)
{
    return controlOf<QTextEdit>(notice, "Memo1");
}
inline QString memoTextOf(const QWidget &notice)
{
    return memoOf(notice)->toPlainText();
}
inline BitBtn *thankYouButtonOf(const QWidget &notice)
{
    return controlOf<BitBtn>(notice, "Button1");
}

// The main window's.
inline QMdiArea *mdiAreaOf(const QWidget &mainWindow)
{
    return controlOf<QMdiArea>(mainWindow, "mdiArea");
}
inline PanelStatusBar *statusBarOf(const QWidget &mainWindow)
{
    return controlOf<PanelStatusBar>(mainWindow, "StatusBar");
}
// A status panel, numbered from the left as the layout numbers them.
inline QLabel *statusPanelOf(const QWidget &mainWindow, int panel)
{
    return controlOf<QLabel>(*statusBarOf(mainWindow),
                             QByteArray("panel" + QByteArray::number(panel)).constData());
}
inline QString statusPanelTextOf(const QWidget &mainWindow, int panel)
{
    return statusPanelOf(mainWindow, panel)->text();
}
// A menu item or tool bar command by its name; none when the window has none
// of that name.
inline QAction *actionOf(const QWidget &mainWindow, const char *name)
{
    return mainWindow.findChild<QAction *>(QLatin1String(name));
}
// Any control by its name; none when the window has none of that name.
inline QWidget *namedControlOf(const QWidget &window, const char *name)
{
    return window.findChild<QWidget *>(QLatin1String(name));
}
