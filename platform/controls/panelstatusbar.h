#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QSizeGrip;

// A status bar of sunken panels with fixed widths; the last panel takes what
// is left up to the size grip. Screen readers find it by its status-bar role;
// each panel reads as its current text, with a description of what it shows.
class PanelStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget *parent = nullptr);

    // Panel widths from the left; the last one's width is ignored.
    void setPanelWidths(const QList<int> &widths);

    // What a panel shows ("Clock"), for screen readers.
    void setPanelDescription(int index, const QString &description);

    // Each panel is a label named "panel0", "panel1", ... from the left.
    void setPanelText(int index, const QString &text);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanels();

    QList<int> m_widths;
    QList<QLabel *> m_panels;
    QSizeGrip *m_grip;
};
