#pragma once

#include <QProxyStyle>

// The application's style for the frames of the windows inside the main
// window, except that a frame's title bar looks inactive whenever its main
// window is not the active window (under a dialog, a message box, the notice
// or another program), as the classic workspace shows it. Qt's frames keep
// the active look there.
class FrameTitleStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    FrameTitleStyle();

    // One for every frame of the run.
    static FrameTitleStyle *shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};
