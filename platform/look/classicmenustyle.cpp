/*
 * Lets the keyboard reach disabled menu items through one style hint, then outlines such an item
 * once the base style has painted it; the two overrides need each other.
 */
#include "look/classicmenustyle.h"

#include "look/applicationstyle.h"

#include <QPainter>
#include <QStyleOption>

// Given a name, the proxy makes a base style of its own instead of taking over the application's
// style object.
ClassicMenuStyle::ClassicMenuStyle(QObject *parent) : QProxyStyle(applicationStyleName())
{
    setParent(parent);
}

int ClassicMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ClassicMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_MenuItem && (option->state & State_Selected) &&
        !(option->state & State_Enabled)) {
        painter->save();
        painter->setPen(option->palette.color(QPalette::Active, QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's size: a 100 by 20 item is passed as
        // 99 by 19.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}
