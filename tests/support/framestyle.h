#pragma once

// A style for one MDI frame in a test: it draws as the application's style
// does, records the title text the frame asks it to draw, and can make the
// frame's title bar and borders thicker (as a large title font or a high
// resolution does). Removed from the frame again when it goes.

#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QStyleOptionTitleBar>

class QMdiSubWindow;

class FrameStyle final : public QProxyStyle
{
public:
    // titleBarHeight and borderWidth 0: the application style's own.
    explicit FrameStyle(QMdiSubWindow *frame, int titleBarHeight = 0, int borderWidth = 0);
    ~FrameStyle() override;
    Q_DISABLE_COPY_MOVE(FrameStyle)

    // Paints the frame and returns the title it drew; empty if it drew none.
    QString drawnTitle();
    // Paints the frame: where it drew one part of its title bar.
    QRect drawnPart(SubControl part);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    QPointer<QMdiSubWindow> m_frame;
    int m_titleBarHeight;
    int m_borderWidth;
    mutable QString m_drawnTitle;
    mutable QStyleOptionTitleBar m_drawnBar;
};

// True when `drawn` is `text` or the start of it cut off with an ellipsis, as
// a title too wide for its bar is drawn.
bool drawnAs(const QString &drawn, const QString &text);
