#include "reminderfilecommands.h"

#include "ansitext.h"
#include "mainstate.h"
#include "mdichild.h"
#include "reminderfile.h"
#include "reminderfilename.h"
#include "reminderhost.h"

ReminderFileCommands::ReminderFileCommands(ReminderHost *host) : m_host(host)
{
    m_openDialog.setTitle(QStringLiteral("Open Kelvane Reminder"));
    m_openDialog.setFilter(QStringLiteral("Reminder Files|*.QKR"));
    m_saveDialog1.setFilter(QStringLiteral("Reminder Files(*.QKR)|*.QKR"));
}

void ReminderFileCommands::readIntoSlots(const QString &path)
{
    readReminderFile(path, Main::ReminderMessage, Main::ReminderTime);
}

void ReminderFileCommands::FileOpenItemClick()
{
    if (!m_openDialog.execute())
        return;
    readIntoSlots(m_openDialog.fileName());
    const AnsiText::SharedDecoding oneDecoding; // the caption and the message
    CreateReminderWindow(AnsiText::decode(Main::ReminderMessage));
}

void ReminderFileCommands::OpenCommandLineReminder(const QString &firstArgument)
{
    readIntoSlots(firstArgument);
    const AnsiText::SharedDecoding oneDecoding; // the caption and the message
    CreateReminderWindow(AnsiText::decode(Main::ReminderMessage));
}

TMDIChild *ReminderFileCommands::CreateReminderWindow(const QString &caption)
{
    auto *window = new TMDIChild();
    // Captioned before it is shown: the frame's first paint has the caption,
    // and a window not yet shown takes a caption of any length without a
    // look through it.
    window->setWindowTitle(caption);
    m_host->adoptReminderWindow(window);
    window->loadReminder(Main::ReminderMessage, Main::ReminderTime);
    return window;
}

void ReminderFileCommands::SaveAs1Click()
{
    if (!m_saveDialog1.execute())
        return;
    // The dialog keeps the extended name: the next Save As proposes it.
    m_saveDialog1.setFileName(withReminderExtension(m_saveDialog1.fileName()));
    writeReminderFile(m_saveDialog1.fileName(), Main::ReminderMessage, Main::ReminderTime);
}
