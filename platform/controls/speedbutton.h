#pragma once

#include <QToolButton>

// A tool-bar button that takes no keyboard focus and shows a glyph bitmap
// holding its images side by side (normal, then disabled); the colour of the
// bitmap's bottom-left pixel is transparent.
class QAction;

class SpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString glyphFile READ glyphFile WRITE setGlyphFile)

public:
    explicit SpeedButton(QWidget *parent = nullptr);

    QString glyphFile() const { return m_glyphFile; }
    void setGlyphFile(const QString &fileName);

    // The menu item the button stands for: a button whose hint gives it no
    // name reads as that item's caption ("New"), never as its object name.
    void setMenuItem(const QAction *item);

private:
    QString m_glyphFile;
};
