/*
 * Passes drawing on to the base style, but hands it a changed copy of the option for a title bar
 * marked active in a window that is not.
 */
#include "look/frametitlestyle.h"

#include "look/applicationstyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionTitleBar>
#include <QWidget>

FrameTitleStyle::FrameTitleStyle() : QProxyStyle(applicationStyleName())
{
}

FrameTitleStyle *FrameTitleStyle::shared()
{
    // Process-wide: one style object draws every frame's title.
    static QPointer<FrameTitleStyle> style;
    // The application deletes the style as its child; the pointer then reads null, and a later
    // call makes a new one.
    if (!style) {
        style = new FrameTitleStyle;
        style->setParent(qApp);
    }
    return style;
}

void FrameTitleStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionTitleBar *>(option);
    if (control == CC_TitleBar && bar && widget && !widget->isActiveWindow() &&
        (bar->state & State_Active)) {
        QStyleOptionTitleBar inactive(*bar);
        // A style may take the active look from the state, the title bar state or the palette
        // group, so all three change together.
        inactive.state &= ~State_Active;
        inactive.titleBarState &= ~State_Active;
        inactive.palette.setCurrentColorGroup(QPalette::Inactive);
        QProxyStyle::drawComplexControl(control, &inactive, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}
