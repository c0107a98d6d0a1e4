#include "fakereminderhost.h"

#include "core/exceptions.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"

#include <QMdiArea>
#include <QMdiSubWindow>

FakeReminderHost::FakeReminderHost() : m_area(std::make_unique<QMdiArea>())
{
    m_area->resize(640, 480);
    ReminderHost::setInstance(this);
}

FakeReminderHost::~FakeReminderHost()
{
    if (ReminderHost::instance() == this)
        ReminderHost::setInstance(nullptr);
}

void FakeReminderHost::setStatusPanelText(int panel, const QString &text)
{
    m_panels[panel] = text;
}

void FakeReminderHost::adoptReminderWindow(TMDIChild *window)
{
    // The frame's buttons and size are the reminder window's own business.
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    window->showForm();
    m_area->setActiveSubWindow(frame);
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
