#pragma once

#include "classic/messagebox.h"

#include <QList>

#include <functional>

class Application;

// Answers the application's message boxes in tests without showing them, and
// keeps what each one said. An optional action runs while a box is "open"
// (its nested loop), e.g. to let time pass under it.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(Application &application);
    ~MessageBoxRecorder();

    const QList<MessageBoxRequest> &boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

    void setWhileOpen(std::function<void(const MessageBoxRequest &)> action)
    {
        m_whileOpen = std::move(action);
    }

private:
    Application &m_application;
    QList<MessageBoxRequest> m_boxes;
    std::function<void(const MessageBoxRequest &)> m_whileOpen;
};
