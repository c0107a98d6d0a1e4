#include "classic/menuitem.h"

#include <QAction>
#include <QVariant>

namespace {
constexpr char EnabledProperty[] = "kelvaneEnabled";
} // namespace

namespace MenuItem {

void setEnabled(QAction *item, bool enabled)
{
    item->setProperty(EnabledProperty, enabled);
    item->setEnabled(enabled);
}

bool enabled(const QAction *item)
{
    const QVariant state = item->property(EnabledProperty);
    if (state.isValid())
        return state.toBool();
    // Not changed since the layout: hidden items are enabled there.
    return item->isVisible() ? item->isEnabled() : true;
}

} // namespace MenuItem
