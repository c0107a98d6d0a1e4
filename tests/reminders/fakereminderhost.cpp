/*
 * Gives reminder windows a real MDI area to live in and plays the Save As dialog from a scripted
 * answer that holds for one call.
 */
#include "fakereminderhost.h"

#include "core/exceptions.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"

#include <QMdiArea>
#include <QMdiSubWindow>

FakeReminderHost::FakeReminderHost()
{
    resize(640, 480);
}

void FakeReminderHost::setStatusPanelText(int panel, const QString &text)
{
    m_panels[panel] = text;
}

void FakeReminderHost::adoptReminderWindow(TMDIChild *window)
{
    // The frame's buttons and size are the reminder window's own business.
    QMdiSubWindow *frame = addSubWindow(window);
    // addSubWindow() turns this attribute on for the frame it makes, so closing would otherwise
    // delete the frame and the reminder window in it.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    window->showForm();
    setActiveSubWindow(frame);
}

TMDIChild *FakeReminderHost::newReminderWindow()
{
    auto *window = new TMDIChild();
    adoptReminderWindow(window);
    return window;
}

void FakeReminderHost::answerNextSave(SaveAnswer answer, const QString &fileName)
{
    m_answer = answer;
    m_answerName = fileName;
}

void FakeReminderHost::SaveAs1Click()
{
    m_saveCalls.append(SaveCall{Main::ReminderMessage, Main::ReminderTime});
    const SaveAnswer answer = m_answer;
    // Reset before the answer is acted on, so that Fail, which throws, is used up too.
    m_answer = SaveAnswer::Cancel;
    switch (answer) {
    case SaveAnswer::Save:
        m_dialogFileName = m_answerName;
        break;
    case SaveAnswer::Cancel:
        break;
    case SaveAnswer::Fail:
        throw EInOutError(5);
    }
}
