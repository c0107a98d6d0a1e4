#include "controls/speedbutton.h"

#include "classic/hint.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// The images cut from a glyph bitmap: `count` squares of equal width.
QList<QPixmap> splitGlyph(const QImage &bitmap, int count)
{
    QList<QPixmap> images;
    if (bitmap.isNull())
        return images;
    QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = argb.pixel(0, argb.height() - 1);
    for (int y = 0; y < argb.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    const int width = argb.width() / count;
    for (int i = 0; i < count; ++i)
        images.append(QPixmap::fromImage(argb.copy(i * width, 0, width, argb.height())));
    return images;
}

} // namespace

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void SpeedButton::setGlyphFile(const QString &fileName)
{
    m_glyphFile = fileName;
    const QImage bitmap(fileName);
    // A 32 by 16 bitmap gives 2 images, one narrower than its height gives 1. A file that cannot
    // be read has height 0; its null image yields an empty list, and the old icon stays.
    const int count = bitmap.height() > 0 ? std::max(1, bitmap.width() / bitmap.height()) : 1;
    const QList<QPixmap> images = splitGlyph(bitmap, count);
    if (images.isEmpty())
        return;
    QIcon icon;
    icon.addPixmap(images.at(0), QIcon::Normal);
    if (images.size() > 1)
        icon.addPixmap(images.at(1), QIcon::Disabled);
    setIcon(icon);
    setIconSize(images.at(0).size());
}

void SpeedButton::setMenuItem(const QAction *item)
{
    // A hint with a short part already names the button, so the caption must not replace it.
    if (!item || !Hint::shortPart(Hint::of(this)).isEmpty())
        return;
    // The caption without its accelerator mark and trailing dots.
    setAccessibleName(item->iconText());
}
