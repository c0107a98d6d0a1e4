/*
 * Hooks into the application's message boxes and answers each with Ok.
 */
#include "messageboxrecorder.h"

#include "classic/application.h"

#include <QStringList>

MessageBoxRecorder::MessageBoxRecorder(Application &application) : m_application(application)
{
    m_application.setMessageBoxHook([this](const MessageBoxRequest &request) {
        // Stored before the action runs, so the action already finds this box in boxes().
        m_boxes.append(request);
        if (m_whileOpen)
            m_whileOpen(request);
        return MessageBoxResult::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // The hook captures this object, so it must not outlast it.
    m_application.setMessageBoxHook({});
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList texts;
    for (const MessageBoxRequest &box : m_boxes)
        texts.append(box.text);
    return texts;
}
