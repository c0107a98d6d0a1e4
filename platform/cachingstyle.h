#pragma once

// The style the program's windows draw with: the application's own style,
// except that what every new reminder window draws alike (the fields' panels,
// the captions of labels and buttons) is drawn once into a picture and then
// copied. Drawing a field's rounded, antialiased panel or laying out a
// caption costs far more than copying its pixels.
//
// A picture is copied only where exactly the pixels it was drawn over lie
// under it (antialiased edges and text blend with what is under them), and
// only when everything the drawing reads is the same: the option, the
// palette, the painter's font, pen and brush. So the look does not change by
// a single pixel. Whatever cannot be told apart that way (another paint
// device, a scaled or semi-transparent painter, a style whose drawings follow
// the widget itself) is drawn by the application's style as before.

#include <QProxyStyle>

#include <memory>

class CachingStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // Draws as the style named `baseStyleName` (QStyleFactory's key).
    explicit CachingStyle(const QString &baseStyleName);
    ~CachingStyle() override;
    Q_DISABLE_COPY_MOVE(CachingStyle)

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;

    // How many drawings were copied from a picture, and how many pictures
    // were drawn: what a test of the cache reads.
    quint64 copiedDrawings() const;
    quint64 drawnPictures() const;

private:
    struct Pictures;
    std::unique_ptr<Pictures> m_pictures;
    // The base style's drawings follow the option and the painter alone.
    bool m_baseDrawsFromOptions = false;
};
