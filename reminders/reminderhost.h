#pragma once

// What reminder windows and the reminder file commands need of the main
// window, without depending on it: the main window implements this.

#include <QString>

class QWidget;
class TMDIChild;

class ReminderHost
{
public:
    virtual ~ReminderHost() = default;

    virtual void setStatusPanelText(int panel, const QString &text) = 0;
    // Shows a new reminder window in the workspace as the newest one.
    virtual void adoptReminderWindow(TMDIChild *window) = 0;
    // The Save As command and the file name its dialog holds now.
    virtual void SaveAs1Click() = 0;
    virtual QString saveDialogFileName() const = 0;

    // The host a reminder window is shown in: the top-level window it lies
    // in, when that is one; none for a window not shown in one.
    static ReminderHost *of(const QWidget *window);
};
