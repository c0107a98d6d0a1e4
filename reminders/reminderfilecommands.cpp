#include "reminders/reminderfilecommands.h"

#include "core/ansitext.h"
#include "core/reminderfile.h"
#include "core/reminderfilename.h"
#include "reminders/mdichild.h"
#include "reminders/reminderhost.h"
#include "state/mainstate.h"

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
    CreateReminderWindow(AnsiText::fromBytes(Main::ReminderMessage));
}

void ReminderFileCommands::OpenCommandLineReminder(const QString &firstArgument)
{
    readIntoSlots(firstArgument);
    CreateReminderWindow(AnsiText::fromBytes(Main::ReminderMessage));
}

TMDIChild *ReminderFileCommands::CreateReminderWindow(const AnsiText &caption)
{
    auto *window = new TMDIChild();
    // Captioned before it is shown: the frame's first paint has the caption.
    window->setCaption(caption);
    m_host->adoptReminderWindow(window);
    // The Open commands caption the window with its message: one text then
    // serves both, looked through once and decoded at most once.
    const AnsiText message = caption.bytes().isSharedWith(Main::ReminderMessage)
                                 ? caption
                                 : AnsiText::fromBytes(Main::ReminderMessage);
    window->loadReminder(message, Main::ReminderTime);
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
