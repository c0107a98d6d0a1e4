/*
 * Builds on a style with the application's current style name and changes one answer: a disabled
 * menu item may still become the active one.
 */
#include "classicmenustyle.h"

#include <QApplication>

ClassicMenuStyle::ClassicMenuStyle(QObject *parent) : QProxyStyle(QApplication::style()->name())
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
