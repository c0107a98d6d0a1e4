// The style the program's windows draw with: what it copies from its
// pictures must look exactly, pixel for pixel, as the application's style
// draws it, in every state a control can be in, over any ground, for a whole
// window and for a part of one; and a new window's controls alike are copied.

#include "appfixture.h"
#include "cachingstyle.h"
#include "input.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QStyleFactory>

#include <functional>
#include <memory>

namespace {

// A ground of more than one colour: it shows through the fields' rounded
// corners and between the letters of the captions.
class PatternedGround final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(250, 240, 200));
        gradient.setColorAt(1, QColor(60, 90, 160));
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(200, 30, 30));
        for (int x = -height(); x < width(); x += 7)
            painter.drawLine(x, 0, x + height(), height());
    }
};

enum class Ground { Window, Patterned };

// A small window of the controls a reminder window holds.
struct Controls
{
    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QLineEdit *message = nullptr;
    QLabel *label = nullptr;
    QLabel *wrapped = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

Controls makeControls(QStyle *style, Ground ground, QPoint shift = QPoint())
{
    Controls c;
    if (ground == Ground::Patterned)
        c.window = std::make_unique<PatternedGround>();
    else
        c.window = std::make_unique<QWidget>();
    c.window->setAutoFillBackground(true);
    c.window->resize(220, 190);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    c.window->setFont(font);
    c.label = new QLabel(QStringLiteral("Reminder Message:-"), c.window.get());
    c.label->setGeometry(QRect(22, 4, 135, 16).translated(shift));
    c.wrapped = new QLabel(QStringLiteral("Reminder Time(12 Hour Clock):-"), c.window.get());
    c.wrapped->setWordWrap(true);
    c.wrapped->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.wrapped->setGeometry(QRect(12, 22, 158, 32).translated(shift));
    c.field = new QLineEdit(QStringLiteral("__:__:____"), c.window.get());
    c.field->setGeometry(QRect(47, 58, 85, 24).translated(shift));
    c.message = new QLineEdit(c.window.get());
    c.message->setGeometry(QRect(30, 88, 121, 24).translated(shift));
    c.ok = new QPushButton(QStringLiteral("&Ok"), c.window.get());
    c.ok->setGeometry(QRect(6, 118, 75, 25).translated(shift));
    c.cancel = new QPushButton(QStringLiteral("&Cancel!"), c.window.get());
    c.cancel->setGeometry(QRect(108, 118, 75, 25).translated(shift));
    for (QWidget *control : c.window->findChildren<QWidget *>())
        control->setStyle(style);
    c.window->setStyle(style);
    return c;
}

// Makes the window the active one, as the user sees it when working in it:
// its field has the focus, or nothing has.
void makeActive(Controls &c, bool fieldFocused)
{
    c.window->show();
    Input::activate(c.window.get());
    if (fieldFocused)
        c.field->setFocus();
    else if (QWidget *focused = c.window->focusWidget())
        focused->clearFocus();
    AppFixture::processEvents();
}

// The window as it looks while active.
QImage look(Controls &c, bool fieldFocused)
{
    makeActive(c, fieldFocused);
    return c.window->grab().toImage();
}

struct State
{
    const char *name;
    Ground ground;
    bool active;
    std::function<void(Controls &)> set;
};

const State states[] = {
    {"new window", Ground::Window, false, [](Controls &) {}},
    {"focused field, default button", Ground::Window, true,
     [](Controls &c) { c.ok->setDefault(true); }},
    {"disabled controls", Ground::Window, false,
     [](Controls &c) {
         c.field->setEnabled(false);
         c.label->setEnabled(false);
         c.cancel->setEnabled(false);
     }},
    {"read-only field with a long message", Ground::Window, false,
     [](Controls &c) {
         c.message->setText(QStringLiteral("Take the bread out of the oven, and the cake too"));
         c.message->setReadOnly(true);
     }},
    {"pressed button", Ground::Window, false, [](Controls &c) { c.ok->setDown(true); }},
    {"caption wider than its label", Ground::Window, false,
     [](Controls &c) { c.label->setText(QStringLiteral("Supercalifragilisticexpialidocious")); }},
    {"right to left", Ground::Window, false,
     [](Controls &c) { c.window->setLayoutDirection(Qt::RightToLeft); }},
    {"patterned ground", Ground::Patterned, false, [](Controls &) {}},
    {"patterned ground, focused field", Ground::Patterned, true, [](Controls &) {}},
};

} // namespace

class CachingStyleTest : public AppFixture
{
protected:
    // A caret that does not blink: a focused field looks the same however
    // long a test takes.
    void SetUp() override
    {
        AppFixture::SetUp();
        m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    void TearDown() override
    {
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
        AppFixture::TearDown();
    }

private:
    int m_flashTime = 0;
};

TEST_F(CachingStyleTest, ControlsLookAsTheApplicationStyleDrawsThem)
{
    // One style for all, as the application has: a state drawn before over
    // another ground must not be copied over this one.
    CachingStyle caching(QStringLiteral("fusion"));
    for (const State &state : states) {
        SCOPED_TRACE(state.name);
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
        const quint64 copiedBefore = caching.copiedDrawings();

        Controls cached = makeControls(&caching, state.ground);
        state.set(cached);
        // Drawn directly the first time, into pictures the second, copied
        // from them the third.
        const QImage first = look(cached, state.active);
        cached.window->update();
        const QImage second = look(cached, state.active);
        cached.window->update();
        const QImage again = look(cached, state.active);

        Controls direct = makeControls(plain.get(), state.ground);
        state.set(direct);
        const QImage expected = look(direct, state.active);

        EXPECT_TRUE(first == expected) << "the first drawing differs from the style's own";
        EXPECT_TRUE(second == expected) << "a drawing into a picture differs";
        EXPECT_TRUE(again == expected) << "a drawing copied from a picture differs";
        EXPECT_GT(caching.copiedDrawings(), copiedBefore) << "nothing was copied from a picture";
    }
}

TEST_F(CachingStyleTest, ANewWindowsControlsAreCopiedFromTheLastWindowsPictures)
{
    CachingStyle caching(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    // The first window's drawings are seen, the second's kept.
    for (int i = 0; i < 2; ++i) {
        Controls earlier = makeControls(&caching, Ground::Window);
        look(earlier, false);
    }
    AppFixture::processEvents();
    const quint64 drawnBefore = caching.drawnPictures();
    const quint64 copiedBefore = caching.copiedDrawings();

    // Elsewhere in its window, as a new window's controls are elsewhere on
    // the screen.
    const QPoint shift(9, 5);
    Controls next = makeControls(&caching, Ground::Window, shift);
    const QImage copied = look(next, false);
    Controls direct = makeControls(plain.get(), Ground::Window, shift);

    EXPECT_TRUE(copied == look(direct, false));
    EXPECT_EQ(caching.drawnPictures(), drawnBefore) << "a control alike was drawn anew";
    // Two labels, two fields, two button captions.
    EXPECT_GE(caching.copiedDrawings() - copiedBefore, 6u);
}

TEST_F(CachingStyleTest, APartOfAControlRepaintedLooksAsTheStyleDrawsIt)
{
    // A caret's blink or a hover repaints a strip of a control; what lies
    // outside the strip (here the field's text) stays as it was, and only
    // the pixels under the strip decide whether a picture fits.
    CachingStyle caching(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    Controls cached = makeControls(&caching, Ground::Window);
    Controls direct = makeControls(plain.get(), Ground::Window);
    for (Controls *c : {&cached, &direct}) {
        c->field->setText(QStringLiteral("10:30:00PM"));
        c->window->move(c == &cached ? QPoint(0, 0) : QPoint(300, 0));
        look(*c, false);
    }
    // Seen once; now kept in pictures.
    cached.window->update();
    look(cached, false);

    struct Strip
    {
        const char *name;
        QWidget *(*control)(Controls &);
        QRect part;
    };
    const Strip strips[] = {
        {"field", [](Controls &c) -> QWidget * { return c.field; }, QRect(30, 0, 4, 24)},
        {"wrapped label", [](Controls &c) -> QWidget * { return c.wrapped; }, QRect(40, 8, 60, 20)},
        {"button", [](Controls &c) -> QWidget * { return c.ok; }, QRect(20, 2, 30, 10)},
    };
    for (const Strip &strip : strips) {
        SCOPED_TRACE(strip.name);
        const quint64 copiedBefore = caching.copiedDrawings();
        QImage repainted[2];
        int i = 0;
        for (Controls *c : {&cached, &direct}) {
            makeActive(*c, false);
            strip.control(*c)->repaint(strip.part);
            // What the backing store holds now, as it goes to the screen.
            repainted[i++] = c->window->screen()->grabWindow(c->window->winId()).toImage();
        }
        EXPECT_TRUE(repainted[0] == repainted[1]);
        EXPECT_GT(caching.copiedDrawings(), copiedBefore) << "the repaint drew a new picture";
    }
}

TEST_F(CachingStyleTest, AScaledOrTranslucentPainterDrawsAsTheStyleDoes)
{
    // Such a painter's pixels do not line up with a picture's, or its clip
    // blends at the edge: the style draws them itself.
    CachingStyle caching(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    Controls cached = makeControls(&caching, Ground::Patterned);
    Controls direct = makeControls(plain.get(), Ground::Patterned);
    look(cached, false);

    struct Painter
    {
        const char *name;
        std::function<void(QPainter &)> set;
    };
    const Painter painters[] = {
        {"scaled", [](QPainter &p) { p.scale(1.5, 1.5); }},
        {"translucent", [](QPainter &p) { p.setOpacity(0.6); }},
        {"half a pixel off", [](QPainter &p) { p.translate(0.5, 0.5); }},
        {"clipped to an ellipse",
         [](QPainter &p) {
             QPainterPath ellipse;
             ellipse.addEllipse(QRectF(10.5, 10.5, 150, 120));
             p.setRenderHint(QPainter::Antialiasing);
             p.setClipPath(ellipse);
         }},
    };
    for (const Painter &setting : painters) {
        SCOPED_TRACE(setting.name);
        QImage drawn(cached.window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        QImage expected = drawn.copy();
        // Seen, kept, then drawn from what was kept, were it kept.
        makeActive(cached, false);
        for (int i = 0; i < 3; ++i) {
            drawn.fill(Qt::white);
            QPainter p(&drawn);
            setting.set(p);
            cached.window->render(&p);
        }
        {
            makeActive(direct, false);
            QPainter p(&expected);
            setting.set(p);
            direct.window->render(&p);
        }
        EXPECT_TRUE(drawn == expected);
    }
}
