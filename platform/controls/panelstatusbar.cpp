#include "controls/panelstatusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QSizeGrip>

namespace {
constexpr int BarHeight = 21;
constexpr int PanelGap = 2;

// A plain widget reads as a filler; the bar must read as a status bar.
QAccessibleInterface *statusBarAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PanelStatusBar") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    return nullptr;
}
} // namespace

PanelStatusBar::PanelStatusBar(QWidget *parent) : QWidget(parent), m_grip(new QSizeGrip(this))
{
    // Qt keeps one process-wide list of factories and adds a factory only once.
    QAccessible::installFactory(statusBarAccessible);
    m_grip->setAccessibleName(QStringLiteral("Size grip"));
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelStatusBar::setPanelWidths(const QList<int> &widths)
{
    qDeleteAll(m_panels);
    m_panels.clear();
    m_widths = widths;
    for (int i = 0; i < widths.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setIndent(2);
        panel->setTextFormat(Qt::PlainText);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        // No accessible name: a label with one no longer reads as its text.
        panel->show();
        m_panels.append(panel);
    }
    layoutPanels();
}

void PanelStatusBar::setPanelDescription(int index, const QString &description)
{
    if (QLabel *panel = m_panels.value(index))
        panel->setAccessibleDescription(description);
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    // The label tells screen readers of its new name itself, as long as it
    // has no accessible name of its own.
    if (QLabel *panel = m_panels.value(index))
        panel->setText(text);
}

QSize PanelStatusBar::sizeHint() const
{
    return {200, BarHeight};
}

void PanelStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

void PanelStatusBar::layoutPanels()
{
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                        grip.height());
    int left = 0;
    const int top = PanelGap;
    const int panelHeight = height() - PanelGap;
    for (int i = 0; i < m_panels.size(); ++i) {
        const bool last = i == m_panels.size() - 1;
        // Right edges at the running sum of the widths; the last takes the rest.
        const int right = last ? width() - grip.width() : left + m_widths.at(i);
        m_panels.at(i)->setGeometry(left, top, std::max(0, right - left - PanelGap), panelHeight);
        left = right;
    }
}
