#pragma once

#include <QProxyStyle>

// The application's style for menus, except that the keyboard highlights
// disabled items as the classic menus do: the hint of a greyed item (which
// often says why it is greyed) can then be read without a mouse. A greyed item
// under the keyboard is outlined, as the style paints no selection for it.
class ClassicMenuStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ClassicMenuStyle(QObject *parent = nullptr);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
