/*
 * Attaches a text to a widget or action as a dynamic property and splits it at its first "|" when
 * a part is needed.
 */
#include "hint.h"

#include <QAccessible>
#include <QAction>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char HintProperty[] = "kelvaneHint";
} // namespace

namespace Hint {

QString shortPart(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longPart(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "Open|Open a file" gives "Open a file"; later bars stay in, and a text without a bar serves
    // as both parts.
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void set(QWidget *widget, const QString &hint, Tooltip tooltip)
{
    widget->setProperty(HintProperty, hint);
    if (tooltip == Tooltip::On)
        widget->setToolTip(shortPart(hint));
}

void set(QAction *action, const QString &hint)
{
    action->setProperty(HintProperty, hint);
    action->setStatusTip(longPart(hint));
}

QString of(const QObject *object)
{
    return object ? object->property(HintProperty).toString() : QString();
}

QString longPartUnder(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString hint = of(w);
        if (!hint.isEmpty())
            return longPart(hint);
        // The window's own hint still counts, but a dialog does not take one from the window that
        // owns it.
        if (w->isWindow())
            break;
    }
    return QString();
}

} // namespace Hint
