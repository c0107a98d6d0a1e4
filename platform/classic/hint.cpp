/*
 * Splits "short|long" texts and hands the parts to Qt as tooltips, status tips and accessible
 * names. The whole text stays in a dynamic property of the object, so a layout or set() can supply
 * it and of() reads it back the same way. Searches that climb from a control stop at its window.
 */
#include "classic/hint.h"

#include <QAccessible>
#include <QAction>
#include <QList>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char HintProperty[] = "kelvaneHint";
} // namespace

namespace Hint {

QString shortPart(const QString &hint)
{
    return hint.section(QLatin1Char('|'), 0, 0);
}

QString longPart(const QString &hint)
{
    // The first bar splits: "Copy|Copy a|b" gives "Copy a|b" here and "Copy" as the short part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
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

namespace {
bool showsHint(const QWidget *widget)
{
    // The nearest widget with a value decides: false on a panel silences its controls even if the
    // window says true. With no value up to the window, no tooltip is set.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant show = w->property("showHint");
        if (show.isValid())
            return show.toBool();
        if (w->isWindow())
            break;
    }
    return false;
}
} // namespace

void applyLayoutHints(QWidget *root)
{
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QString hint = of(widget);
        if (showsHint(widget))
            widget->setToolTip(shortPart(hint));
        // A glyph-only button reads as its tooltip; without one the window
        // names it after its command (an object name means nothing to a user).
        if (widget->inherits("QAbstractButton") && widget->accessibleName().isEmpty() &&
            widget->property("text").toString().isEmpty() && !shortPart(hint).isEmpty())
            widget->setAccessibleName(shortPart(hint));
    }
    const QList<QAction *> actions = root->findChildren<QAction *>();
    for (QAction *action : actions)
        action->setStatusTip(longPart(of(action)));
}

QString longPartUnder(const QWidget *widget)
{
    // A null widget skips the loop and gives an empty text, which the pointer tracking relies on
    // outside the program's windows.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString hint = of(w);
        if (!hint.isEmpty())
            return longPart(hint);
        if (w->isWindow())
            break;
    }
    return QString();
}

} // namespace Hint
