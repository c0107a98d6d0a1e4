// The splash screen: a borderless, stay-on-top picture with the version over
// it, closed only by its timer at the first tick of a 5000 ms cadence that
// began when it was created.

#include "appfixture.h"
#include "companions/form2.h"
#include "input.h"
#include "whenshown.h"
#include "windowmanagerclose.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWindow>

#include <memory>

namespace {

// Drives the splash screen by advancing the fixture's clock instead of waiting, so a showing can
// be measured to the millisecond. The modal tests hand a WhenShown step to the form; it runs while
// showModal() is still blocked, records the modal result and advances the clock past a tick so
// that the call can return. The last test needs no modal loop: it reads the form's properties
// before showing it, then compares pixels of a grab.
class SplashTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app->setTitle("Kelvane");
    }

    // Looks a child up by object name and type. It gives null when nothing matches, which the
    // painting test asserts against before it uses the pointers.
    template <class T> T *control(const TForm2 &splash, const char *name)
    {
        return splash.findChild<T *>(name);
    }
};

TEST_F(SplashTest, ClosesAtTheFirstTickOfTheCadenceThatBeganAtItsCreation)
{
    // Its cadence is its own, not the wall clock's seconds (which the clock
    // panel keeps): created at any moment of a second, it closes 5000 ms on.
    struct Row
    {
        const char *name;
        int createdIntoSecondMs;
        int shownAfterMs; // from the creation to the modal showing
        int visibleMs;
    };
    // The visible time is what is left until the next multiple of 5000 ms after creation. Shown at
    // 1200, the form stays 5000 - 1200 = 3800 ms. Shown at 7000, it has missed the tick at 5000
    // and waits for 10000, so 3000 ms. Shown at 10000, that tick has already passed and a full
    // 5000 ms remain.
    const Row rows[] = {
        {"shown at once", 0, 0, 5000},
        {"created 400 ms into a second, shown at once", 400, 0, 5000},
        {"a normal start shortens it", 0, 1200, 3800},
        {"created late in a second, a normal start", 999, 1200, 3800},
        {"shown just before a tick", 600, 4999, 1},
        {"a slow start: the first tick found it hidden", 0, 7000, 3000},
        {"shown right at a tick", 0, 10000, 5000},
    };
    for (const Row &row : rows) {
        const qint64 intoSecond = clock->msecsSinceEpoch() % 1000;
        // Brings the clock to the wanted millisecond of a second. The added 1000 keeps the
        // difference from going negative: at 700 with 400 wanted, (400 - 700 + 1000) % 1000 = 700,
        // which ends at 400 of the next second.
        clock->advance((row.createdIntoSecondMs - intoSecond + 1000) % 1000);
        auto splash = std::make_unique<TForm2>();
        clock->advance(row.shownAfterMs);
        // -1 tells a step that did not run from a modal result of 0, which means still open.
        int resultBefore = -1, resultAt = -1;
        WhenShown step(splash.get(), [&] {
            clock->advance(row.visibleMs - 1);
            resultBefore = splash->modalResult();
            clock->advance(1);
            resultAt = splash->modalResult();
            clock->advance(5000); // ends the showing whatever happened
        });
        const int result = splash->showModal();
        EXPECT_EQ(resultBefore, 0) << row.name << ": still up 1 ms before";
        EXPECT_EQ(resultAt, 2) << row.name << ": closed by the tick";
        EXPECT_EQ(result, 2) << row.name;
        EXPECT_FALSE(splash->isVisible()) << row.name;

        // Later ticks find it hidden and change nothing.
        clock->advance(15000);
        EXPECT_FALSE(splash->isVisible()) << row.name;
        // A second showing during the later ticks would raise this count.
        EXPECT_EQ(step.shows, 1) << row.name;
        EXPECT_GE(clock->untilWakeUp(), 0) << row.name << ": the timer stopped";
    }
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(SplashTest, ClicksKeysAndTheWindowManagersCloseDoNothing)
{
    TForm2 splash;
    QList<int> results;
    WhenShown step(&splash, [&] {
        // The checks have to sit inside the step, because showModal() does not return until the
        // form closes.
        Input::click(control<QLabel>(splash, "Image1"));
        results << splash.modalResult();
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
            Input::pressKey(&splash, key);
            results << splash.modalResult();
        }
        Input::pressKey(&splash, Qt::Key_F4, Qt::AltModifier);
        closeFromWindowManager(&splash);
        results << splash.modalResult();
        EXPECT_TRUE(splash.isVisible());
        // No time has passed since the form was created, so this lands exactly on its first tick
        // and lets showModal() return 2.
        clock->advance(5000);
    });
    EXPECT_EQ(splash.showModal(), 2);
    // One entry for the click, three for the keys, and one for Alt+F4 and the window manager's
    // close together.
    EXPECT_EQ(results, (QList<int>{0, 0, 0, 0, 0}));
}

TEST_F(SplashTest, BorderlessOnTopPictureFramedByTheBevelWithTheVersionOverIt)
{
    TForm2 splash;
    EXPECT_EQ(splash.windowTitle(), "Kelvane");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.size(), QSize(427, 273));
    // Read before show(): the timer already runs from the construction.
    EXPECT_EQ(clock->untilWakeUp(), 5000) << "its timer's first tick is not 5 s on";

    auto *image = control<QLabel>(splash, "Image1");
    auto *bevel = control<QFrame>(splash, "Bevel1");
    auto *version = control<QLabel>(splash, "Label1");
    ASSERT_TRUE(image && bevel && version);
    EXPECT_EQ(image->geometry(), QRect(0, 0, 427, 273));
    EXPECT_TRUE(image->pixmap().isNull()) << "decoded before the splash screen shows";
    EXPECT_TRUE(image->hasScaledContents());
    EXPECT_EQ(image->accessibleName(), "Kelvane") << "the picture names the program to readers";
    EXPECT_EQ(bevel->geometry(), QRect(0, 0, 427, 273));
    EXPECT_EQ(version->geometry(), QRect(192, 208, 53, 13));
    EXPECT_EQ(version->text(), "Version 5.5");
    EXPECT_FALSE(version->autoFillBackground()) << "only its text is painted";

    // Painted: picture, then the raised one-pixel frame along the edge, then
    // the version's text over the picture.
    splash.show();
    ASSERT_FALSE(image->pixmap().isNull()) << "the splash picture is in the resources";
    const QImage shot = splash.grab().toImage();
    // Scaled to the label's size as its scaled contents are, so that the two images can be
    // compared pixel by pixel.
    const QImage picture = image->pixmap().toImage().scaled(427, 273);
    const QColor light = splash.palette().color(QPalette::Light);
    const QColor dark = splash.palette().color(QPalette::Dark);
    EXPECT_EQ(shot.pixelColor(100, 0).rgb(), light.rgb()) << "top edge";
    EXPECT_EQ(shot.pixelColor(0, 100).rgb(), light.rgb()) << "left edge";
    EXPECT_EQ(shot.pixelColor(100, 272).rgb(), dark.rgb()) << "bottom edge";
    EXPECT_EQ(shot.pixelColor(426, 100).rgb(), dark.rgb()) << "right edge";
    EXPECT_EQ(shot.pixelColor(60, 60), picture.pixelColor(60, 60)) << "the picture inside";
    // Counts differing pixels inside the label's rectangle: x from 192 to 192 + 53, y from 208 to
    // 208 + 13.
    int textPixels = 0;
    for (int x = 192; x < 245; ++x)
        for (int y = 208; y < 221; ++y)
            textPixels += shot.pixelColor(x, y) != picture.pixelColor(x, y);
    EXPECT_GT(textPixels, 20) << "the version's text over the picture";
}

} // namespace
