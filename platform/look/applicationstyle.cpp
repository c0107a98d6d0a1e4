/*
 * Walks down through nested proxies, so the name returned is the innermost style's.
 */
#include "look/applicationstyle.h"

#include <QApplication>
#include <QProxyStyle>

QString applicationStyleName()
{
    QStyle *style = QApplication::style();
    while (auto *proxy = qobject_cast<QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}
