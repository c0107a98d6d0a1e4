#pragma once

// The controls of a reminder window and of the notice, found by the names
// their layouts give them, as a user's tools find them. A window without the
// control asked for ends the run: its layout no longer is the one tested.

#include <QLineEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <QtGlobal>

#include "controls/bitbtn.h"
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
