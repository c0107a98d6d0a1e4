/*
 * While an AccessibilityEvents object lives, Qt's update handler passes events to record, which
 * copies what a test checks into one list shared by the whole test program. events gives that list
 * itself, of a filtered copy. The handler is a plain function with no object to point to, so the
 * list stands outside the class, and only one instance should live at a time: the end of one
 * clears the list and removes the handler.
 */
#include "accessibilityevents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <iterator>

namespace {
std::vector<AccessibilityEventRecord> recorded;

// The texts and states are copied at once, because the object may have changed or gone when the
// test looks. An event without an accessible interface is dropped.
void record(QAccessibleEvent *event)
{
    QAccessibleInterface *source = event->accessibleInterface();
    if (!source)
        return;
    QAccessibleInterface *parent = source->parent();
    // The parent is kept as a bare pointer that does not follow the object's life, so use it for
    // comparison unless the object is known to live.
    recorded.push_back({event->type(), source->role(), source->text(QAccessible::Name),
                        source->text(QAccessible::Description), source->state().invisible != 0,
                        parent ? parent->object() : nullptr});
}

QPlatformAccessibility *platformAccessibility()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}
} // namespace

AccessibilityEvents::AccessibilityEvents()
{
    recorded.clear();
    // Qt sends nothing while no screen reader is listening.
    if (QPlatformAccessibility *platform = platformAccessibility())
        platform->setActive(true);
    QAccessible::installUpdateHandler(record);
}

AccessibilityEvents::~AccessibilityEvents()
{
    QAccessible::installUpdateHandler(nullptr);
    if (QPlatformAccessibility *platform = platformAccessibility())
        platform->setActive(false);
    recorded.clear();
}

const std::vector<AccessibilityEventRecord> &AccessibilityEvents::events() const
{
    // The reference shows events recorded later too, and the list is emptied when the instance
    // goes.
    return recorded;
}

std::vector<AccessibilityEventRecord> AccessibilityEvents::of(QAccessible::Event type,
                                                              QAccessible::Role role) const
{
    std::vector<AccessibilityEventRecord> found;
    std::copy_if(
        recorded.begin(), recorded.end(), std::back_inserter(found),
        [&](const AccessibilityEventRecord &r) { return r.type == type && r.role == role; });
    return found;
}
