// Two monitors, the main window on the right-hand one: the windows that
// belong to it open there, centred (the Options dialog at its layout's
// place); the notice opens where the user works. Runs where the display has
// two monitors side by side (the offscreen platform given two screens).

#include "appfixture.h"
#include "classic/dialog.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "dialoganswerer.h"
#include "input.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"
#include "settings/form3.h"
#include "whenshown.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class TwoMonitorsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QList<QScreen *> screens = QGuiApplication::screens();
        if (screens.size() < 2)
            GTEST_SKIP() << "the display has one monitor";
        std::sort(screens.begin(), screens.end(),
                  [](QScreen *a, QScreen *b) { return a->geometry().x() < b->geometry().x(); });
        left = screens.first();
        right = screens.last();
        ASSERT_EQ(QGuiApplication::primaryScreen(), left) << "the left monitor is the primary";
        app->setTitle("Kelvane");
        app->createForm(MainForm);
        MainForm->move(right->geometry().topLeft() + QPoint(150, 100));
        MainForm->show();
        Input::activate(MainForm);
        ASSERT_TRUE(right->geometry().contains(MainForm->frameGeometry().center()));
    }

    // Where a frame stands in the middle of a monitor, within the frame's
    // width (its place is chosen before the frame exists).
    static void expectCentred(const QRect &frame, const QScreen *screen, const char *what)
    {
        const QPoint off = frame.center() - screen->geometry().center();
        EXPECT_LE(off.manhattanLength(), 8)
            << what << " at " << frame.x() << "," << frame.y() << " is not centred on "
            << screen->name().toStdString();
    }

    QScreen *left = nullptr;
    QScreen *right = nullptr;
};

} // namespace

TEST_F(TwoMonitorsTest, DialogsAndTheSplashOpenOnTheMainWindowsMonitor)
{
    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<Dialog>()> make;
        bool centred; // else at the layout's place
    };
    const Row rows[] = {
        {"About box", [] { return std::make_unique<TAboutBox>(); }, true},
        {"splash screen", [] { return std::make_unique<TForm2>(); }, true},
        {"Options dialog", [] { return std::make_unique<TForm3>(); }, false},
    };
    for (const Row &row : rows) {
        std::unique_ptr<Dialog> form = row.make();
        QRect frame;
        QPoint at;
        WhenShown shown(form.get(), [&] {
            frame = form->frameGeometry();
            at = form->pos();
            form->closeForm();
        });
        form->showModal();
        ASSERT_TRUE(frame.isValid()) << row.name << " never showed";
        if (row.centred)
            expectCentred(frame, right, row.name);
        else
            EXPECT_EQ(at, right->geometry().topLeft() + QPoint(207, 116))
                << row.name << " is not at its place on the main window's monitor";
    }
}

TEST_F(TwoMonitorsTest, MessageBoxesOpenOnTheMainWindowsMonitor)
{
    boxes.reset();
    DialogAnswerer answerer;
    QRect frame;
    answerer.setAnswer([&](QWidget *box) {
        frame = box->frameGeometry();
        box->close();
    });
    // The pointer on the other monitor, where Qt itself would open the box.
    QCursor::setPos(left->geometry().center());
    app->showErrorReport(QStringLiteral("Disk full"));
    ASSERT_EQ(answerer.answered(), 1);
    expectCentred(frame, right, "the error report");
}

TEST_F(TwoMonitorsTest, TheNoticeOpensWhereTheUserWorks)
{
    struct Row
    {
        const char *name;
        bool programFocused; // the main window has the focus, else no window of the program
        bool pointerLeft;
        bool onRight;
    };
    const Row rows[] = {
        {"focus in the main window, pointer on the left", true, true, true},
        {"another program focused, pointer on the left", false, true, false},
        {"another program focused, pointer on the right", false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.programFocused) {
            MainForm->show();
            Input::activate(MainForm);
        } else {
            MainForm->hide();
            processEvents();
        }
        ASSERT_EQ(QGuiApplication::focusWindow() != nullptr, row.programFocused);
        QCursor::setPos((row.pointerLeft ? left : right)->geometry().center());
        processEvents();

        TForm1 notice;
        notice.showReminder(QStringLiteral("Call the bank"));
        processEvents();
        expectCentred(notice.frameGeometry(), row.onRight ? right : left, row.name);
    }
}
