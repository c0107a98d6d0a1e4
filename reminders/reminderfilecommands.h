#pragma once

// The main window's reminder file commands: Open (menu and tool bar), the
// command-line open and Save As, with their two dialogs, which keep their last
// file name within the run. A reminder travels through the transfer slots.

#include "classic/filedialog.h"
#include "core/ansitext.h"

#include <QString>

class ReminderHost;
class TMDIChild;

class ReminderFileCommands
{
public:
    explicit ReminderFileCommands(ReminderHost *host);

    void FileOpenItemClick();
    void OpenCommandLineReminder(const QString &firstArgument);
    // The caption is a text as the file holds it (the message's bytes).
    TMDIChild *CreateReminderWindow(const AnsiText &caption);
    void SaveAs1Click();

    QString saveDialogFileName() const { return m_saveDialog1.fileName(); }

private:
    void readIntoSlots(const QString &path);

    ReminderHost *m_host;
    FileDialog m_openDialog{FileDialogKind::Open};
    FileDialog m_saveDialog1{FileDialogKind::Save};
};
