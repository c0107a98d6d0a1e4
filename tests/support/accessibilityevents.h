#pragma once

// The accessibility events the program sends, as a screen reader's bridge
// receives them: while an instance lives, accessibility is on (as with a
// screen reader running) and every event is recorded as it is sent.

#include <QAccessible>
#include <QString>

#include <vector>

struct AccessibilityEventRecord
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString description;
    bool invisible;
    QObject *parentObject;
};

class AccessibilityEvents final
{
public:
    AccessibilityEvents();
    ~AccessibilityEvents();
    Q_DISABLE_COPY_MOVE(AccessibilityEvents)

    const std::vector<AccessibilityEventRecord> &events() const;
    // The events of one type from objects of one role.
    std::vector<AccessibilityEventRecord> of(QAccessible::Event type, QAccessible::Role role) const;
};
