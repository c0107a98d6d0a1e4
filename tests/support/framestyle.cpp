/*
 * The style sets itself on one frame and listens in on its painting. drawnTitle and drawnPart grab
 * the frame, which makes it paint at once; drawComplexControl keeps the title bar option on the
 * way and then draws as usual. The kept values are mutable because Qt's drawing methods are const.
 */
#include "framestyle.h"

#include "look/frametitlestyle.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>

// The proxy owns the FrameTitleStyle, but the frame does not own this style, so the destructor has
// to take it off a frame that still lives.
FrameStyle::FrameStyle(QMdiSubWindow *frame, int titleBarHeight, int borderWidth)
    : QProxyStyle(new FrameTitleStyle), m_frame(frame), m_titleBarHeight(titleBarHeight),
      m_borderWidth(borderWidth)
{
    if (m_frame)
        m_frame->setStyle(this);
}

FrameStyle::~FrameStyle()
{
    if (m_frame)
        m_frame->setStyle(nullptr);
}

QString FrameStyle::drawnTitle()
{
    // Cleared first, so that a paint without a title bar gives an empty text and not the title of
    // an earlier one.
    m_drawnTitle.clear();
    if (m_frame)
        m_frame->grab();
    return m_drawnTitle;
}

QRect FrameStyle::drawnPart(SubControl part)
{
    drawnTitle();
    // Asked with the option the frame painted with, so the place fits the bar's size and buttons
    // at that moment.
    return subControlRect(CC_TitleBar, &m_drawnBar, part, m_frame);
}

int FrameStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const
{
    if (metric == PM_TitleBarHeight && m_titleBarHeight > 0)
        return m_titleBarHeight;
    if (metric == PM_MdiSubWindowFrameWidth && m_borderWidth > 0)
        return m_borderWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const
{
    // The style may be asked to draw title bars of other widgets too; those are not recorded.
    if (control == CC_TitleBar && widget == m_frame) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionTitleBar *>(option)) {
            m_drawnTitle = bar->text;
            m_drawnBar = *bar;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

bool drawnAs(const QString &drawn, const QString &text)
{
    if (drawn == text)
        return true;
    const QChar ellipsis(0x2026);
    // For "Reminder", a drawn "Remi…" loses its last character and "Remi" is a start of the text.
    // The ellipsis alone matches any text that is not empty.
    return !text.isEmpty() && drawn.endsWith(ellipsis) && text.startsWith(drawn.chopped(1));
}
