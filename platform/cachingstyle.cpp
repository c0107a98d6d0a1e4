#include "cachingstyle.h"

#include <QAbstractSpinBox>
#include <QCache>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

#include <cstring>
#include <optional>
#include <vector>

#include "ansitext.h"

namespace {

// Pictures kept, in KiB: a reminder window's drawings take a few dozen.
constexpr qsizetype CacheKiB = 4096;

// Pictures kept for one drawing, over different pixels (a field on the
// window's ground, a caption on a button's face, a caret's repaint).
constexpr std::size_t PicturesPerDrawing = 4;

// How far outside its rectangle a drawing is looked for when it is first
// drawn; one that reaches further is never copied.
constexpr int InkSearchMargin = 24;

// Captions repeated from window to window are short; one longer than a shown
// caption (a hint read from a file) is drawn directly, never hashed, measured
// or kept.

// Set while a picture is drawn: the style's nested calls draw directly.
int drawingPicture = 0;

enum class Kind { LineEditPanel, ItemText };

// What a drawing may read from its painter.
struct PainterLook
{
    QFont font;
    QPen pen;
    QBrush brush;
    QBrush background;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QPainter::RenderHints hints;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QPoint brushOrigin;
    int dpiX = 0;
    int dpiY = 0;

    static PainterLook of(const QPainter *painter)
    {
        PainterLook look;
        look.font = painter->font();
        look.pen = painter->pen();
        look.brush = painter->brush();
        look.background = painter->background();
        look.backgroundMode = painter->backgroundMode();
        look.hints = painter->renderHints();
        look.direction = painter->layoutDirection();
        look.brushOrigin = painter->brushOrigin();
        look.dpiX = painter->device()->logicalDpiX();
        look.dpiY = painter->device()->logicalDpiY();
        return look;
    }

    void applyTo(QPainter *painter) const
    {
        painter->setFont(font);
        painter->setPen(pen);
        painter->setBrush(brush);
        painter->setBackground(background);
        painter->setBackgroundMode(backgroundMode);
        painter->setRenderHints(QPainter::RenderHints::fromInt(~0), false);
        painter->setRenderHints(hints, true);
        painter->setLayoutDirection(direction);
        painter->setBrushOrigin(brushOrigin);
    }

    friend bool operator==(const PainterLook &a, const PainterLook &b)
    {
        return a.dpiX == b.dpiX && a.dpiY == b.dpiY && a.hints == b.hints
               && a.direction == b.direction && a.backgroundMode == b.backgroundMode
               && a.brushOrigin == b.brushOrigin && a.pen == b.pen && a.brush == b.brush
               && a.background == b.background && a.font == b.font;
    }
};

// Everything a drawing depends on but the pixels under it.
struct Key
{
    Kind kind = Kind::ItemText;
    QSize size;
    int state = 0;
    int direction = 0;
    qint64 palette = 0;
    int colorGroup = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    QString text;
    // The picture's pixel format: the target's.
    QImage::Format format = QImage::Format_Invalid;
    PainterLook look;

    friend bool operator==(const Key &x, const Key &y)
    {
        return x.kind == y.kind && x.size == y.size && x.state == y.state
               && x.direction == y.direction && x.palette == y.palette
               && x.colorGroup == y.colorGroup && x.a == y.a && x.b == y.b && x.c == y.c
               && x.text == y.text && x.format == y.format && x.look == y.look;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.size.width(), key.size.height(), key.state,
                      key.palette, key.colorGroup, key.a, key.b, key.c, key.text,
                      key.look.pen.color().rgba(), key.look.font.pixelSize(),
                      key.look.font.pointSizeF());
}

struct Picture
{
    QImage under; // the pixels it was drawn over
    QImage drawn;
};

// One drawing: where it changes pixels and its pictures, newest first.
struct Drawing
{
    // Seen once so far: drawn directly. A text seen only once (a clock's)
    // is not worth a picture.
    bool seenOnce = true;
    bool copyable = false;
    // Relative to the drawing's rectangle.
    QRect ink;
    std::vector<Picture> pictures;

    qsizetype kib() const
    {
        qsizetype bytes = 64;
        for (const Picture &picture : pictures)
            bytes += picture.under.sizeInBytes() + picture.drawn.sizeInBytes();
        return bytes / 1024 + 1;
    }
};

// Where a painter draws: a raster image, at a whole-pixel offset, inside the
// region the paint event repaints.
struct Target
{
    const QImage *image = nullptr;
    QPoint offset;
    QRegion live;
};

std::optional<Target> targetOf(QPainter *painter)
{
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    const auto *image = static_cast<const QImage *>(device);
    if (image->depth() != 32 || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    // A clip of the painter's own may be a path whose edge blends.
    if (painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->hasClipping())
        return std::nullopt;
    const QTransform transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return std::nullopt;
    const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
    if (offset.x() != transform.dx() || offset.y() != transform.dy())
        return std::nullopt;
    Target target{image, offset, engine->systemClip()};
    if (target.live.isEmpty())
        target.live = image->rect();
    else
        target.live &= image->rect();
    return target;
}

// Draws into `image` with the painter's look, the drawing's rectangle
// landing at `at`.
template<typename Draw>
void drawInto(QImage *image, QPoint at, const QRect &rect, const PainterLook &look,
              const Draw &draw)
{
    // The same font size as on the screen.
    image->setDotsPerMeterX(qRound(look.dpiX / 0.0254));
    image->setDotsPerMeterY(qRound(look.dpiY / 0.0254));
    ++drawingPicture;
    {
        QPainter painter(image);
        look.applyTo(&painter);
        painter.setTransform(QTransform::fromTranslate(at.x() - rect.x(), at.y() - rect.y()));
        draw(&painter);
    }
    --drawingPicture;
}

// Where the drawing changes pixels: drawn once over black and once over
// white, every pixel that changes on either.
template<typename Draw>
Drawing measure(QImage::Format format, const QRect &rect, const PainterLook &look,
                const Draw &draw)
{
    Drawing drawing;
    const QSize size = rect.size().grownBy(QMargins(InkSearchMargin, InkSearchMargin,
                                                    InkSearchMargin, InkSearchMargin));
    QImage dark(size, format);
    QImage light(size, format);
    dark.fill(Qt::black);
    light.fill(Qt::white);
    const QRgb darkPixel = dark.pixel(0, 0);
    const QRgb lightPixel = light.pixel(0, 0);
    const QPoint at(InkSearchMargin, InkSearchMargin);
    drawInto(&dark, at, rect, look, draw);
    drawInto(&light, at, rect, look, draw);
    if (dark.logicalDpiX() != look.dpiX || dark.logicalDpiY() != look.dpiY)
        return drawing;

    int left = size.width();
    int right = -1;
    int top = size.height();
    int bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto *d = reinterpret_cast<const QRgb *>(dark.constScanLine(y));
        const auto *l = reinterpret_cast<const QRgb *>(light.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (d[x] != darkPixel || l[x] != lightPixel) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        drawing.copyable = true; // draws nothing
        return drawing;
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    // Reaching the edge, it may reach further: not known where it ends.
    if (ink.left() == 0 || ink.top() == 0 || ink.right() == size.width() - 1
        || ink.bottom() == size.height() - 1)
        return drawing;
    drawing.copyable = true;
    drawing.ink = ink.translated(-at);
    return drawing;
}

// Whether the target holds the picture's pixels wherever the drawing shows.
bool liesUnder(const Picture &picture, const QRect &block, const QImage &image,
               const QRegion &live)
{
    for (const QRect &r : live) {
        const std::size_t bytes = std::size_t(r.width()) * 4;
        const int x = r.left() - block.left();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar *now = image.constScanLine(y) + std::size_t(r.left()) * 4;
            const uchar *then = picture.under.constScanLine(y - block.top()) + std::size_t(x) * 4;
            if (std::memcmp(now, then, bytes) != 0)
                return false;
        }
    }
    return true;
}

void copyOut(QPainter *painter, const Target &target, const QRect &block, const QImage &drawn)
{
    // The picture holds the pixels as they end up: nothing to blend.
    const bool blends = drawn.hasAlphaChannel();
    if (blends) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
    }
    painter->drawImage(block.topLeft() - target.offset, drawn);
    if (blends)
        painter->restore();
}

} // namespace

struct CachingStyle::Pictures
{
    QCache<Key, Drawing> drawings{CacheKiB};
    quint64 copied = 0;
    quint64 drawn = 0;

    // Draws with `draw` from a picture if one was drawn over the same pixels,
    // else into a new picture that is kept. False when the painter cannot be
    // drawn on that way: the caller draws directly.
    template<typename Draw>
    bool drawCached(QPainter *painter, const QRect &rect, Key key, const Draw &draw)
    {
        if (drawingPicture > 0 || rect.isEmpty())
            return false;
        const std::optional<Target> target = targetOf(painter);
        if (!target)
            return false;
        key.format = target->image->format();
        key.look = PainterLook::of(painter);

        Drawing *drawing = drawings.object(key);
        if (!drawing) {
            drawings.insert(key, std::make_unique<Drawing>().release());
            return false;
        }
        if (drawing->seenOnce) {
            *drawing = measure(key.format, rect, key.look, draw);
            drawing->seenOnce = false;
        }
        if (!drawing->copyable)
            return false;
        if (drawing->ink.isEmpty())
            return true;

        const QRect block = drawing->ink.translated(rect.topLeft() + target->offset);
        const QRegion live = target->live & block;
        if (live.isEmpty())
            return true;
        for (const Picture &picture : drawing->pictures) {
            if (liesUnder(picture, block, *target->image, live)) {
                copyOut(painter, *target, block, picture.drawn);
                ++copied;
                return true;
            }
        }

        // A new picture over the pixels that show; the others are never
        // compared, so what they hold does not matter.
        Picture picture;
        picture.under = QImage(block.size(), target->image->format());
        picture.under.fill(0);
        for (const QRect &r : live) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                std::memcpy(picture.under.scanLine(y - block.top())
                                + std::size_t(r.left() - block.left()) * 4,
                            target->image->constScanLine(y) + std::size_t(r.left()) * 4,
                            std::size_t(r.width()) * 4);
            }
        }
        picture.drawn = picture.under.copy();
        drawInto(&picture.drawn, rect.topLeft() + target->offset - block.topLeft(), rect,
                 key.look, draw);
        ++drawn;
        copyOut(painter, *target, block, picture.drawn);

        // Kept as the newest; its cost changes, so the drawing goes in anew.
        Drawing *kept = drawings.take(key);
        kept->pictures.insert(kept->pictures.begin(), std::move(picture));
        if (kept->pictures.size() > PicturesPerDrawing)
            kept->pictures.pop_back();
        const qsizetype kib = kept->kib();
        drawings.insert(key, kept, kib);
        return true;
    }
};

CachingStyle::CachingStyle(const QString &baseStyleName)
    : QProxyStyle(baseStyleName), m_pictures(std::make_unique<Pictures>())
{
    // Fusion and the plain Windows style draw from the option and the painter
    // alone; another style may animate a field by its widget.
    const QString name = baseStyle()->name();
    m_baseDrawsFromOptions = name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
                             || name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

CachingStyle::~CachingStyle() = default;

void CachingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    // A plain field's panel; one in a spin box or combo box is the box's part.
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element == PE_PanelLineEdit && frame && m_baseDrawsFromOptions
        && qobject_cast<const QLineEdit *>(widget)
        && !qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())
        && !qobject_cast<const QComboBox *>(widget->parentWidget())) {
        Key key;
        key.kind = Kind::LineEditPanel;
        key.size = frame->rect.size();
        key.state = int(frame->state);
        key.direction = int(frame->direction);
        key.palette = frame->palette.cacheKey();
        key.colorGroup = int(frame->palette.currentColorGroup());
        key.a = frame->lineWidth;
        key.b = frame->midLineWidth;
        key.c = int(frame->features) << 16 | int(frame->frameShape);
        const auto draw = [&](QPainter *p) {
            QProxyStyle::drawPrimitive(element, option, p, widget);
        };
        if (m_pictures->drawCached(painter, frame->rect, std::move(key), draw))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CachingStyle::drawItemText(QPainter *painter, const QRect &rect, int flags,
                                const QPalette &palette, bool enabled, const QString &text,
                                QPalette::ColorRole textRole) const
{
    if (m_baseDrawsFromOptions && !text.isEmpty() && text.size() <= AnsiText::ShownCaptionLength) {
        Key key;
        key.kind = Kind::ItemText;
        key.size = rect.size();
        key.state = enabled ? 1 : 0;
        key.palette = palette.cacheKey();
        key.colorGroup = int(palette.currentColorGroup());
        key.a = flags;
        key.b = int(textRole);
        key.text = text;
        const auto draw = [&](QPainter *p) {
            QProxyStyle::drawItemText(p, rect, flags, palette, enabled, text, textRole);
        };
        if (m_pictures->drawCached(painter, rect, std::move(key), draw))
            return;
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

quint64 CachingStyle::copiedDrawings() const
{
    return m_pictures->copied;
}

quint64 CachingStyle::drawnPictures() const
{
    return m_pictures->drawn;
}
