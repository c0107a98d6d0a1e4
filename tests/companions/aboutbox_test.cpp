// The About box: its layout on the black panel with the grey shadows, the one
// hint, and the ways it closes (OK, Enter, the close button, not Escape).

#include "appfixture.h"
#include "classic/hint.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "input.h"
#include "whenshown.h"
#include "windowmanagerclose.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Checks the box that TAboutBox builds, at rest and while it runs modally. Each test gets a fresh
// box from the fixture and finds its widgets by object name, so renaming one there breaks the
// lookups here. showModal() returns once the box has closed, so whatever must happen while it is
// up sits in a WhenShown step made beforehand. Such a step must end with the box closing, or the
// test would never get past showModal().
const QString EndHint = QStringLiteral(
    "THIS IS THE END VERISON!  I WILL NO LONGER BE UPDATEING THIS FREEWARE REMINDER!");

class AboutBoxTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app->setTitle("Kelvane");
        box = std::make_unique<TAboutBox>();
    }

    void TearDown() override
    {
        // Left to the member's own destructor, the box would live until the fixture object is
        // destroyed, which is after the base class has torn down.
        box.reset();
        AppFixture::TearDown();
    }

    // Searches all levels below the box, so widgets inside Panel1 are found too. A wrong name or
    // type gives null, which several tests use unchecked.
    template <class T = QWidget> T *control(const char *name) const
    {
        return box->findChild<T *>(name);
    }

    std::unique_ptr<TAboutBox> box;
};

TEST_F(AboutBoxTest, LabelsLieOnTheBlackPanelWithGreyShadows)
{
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_EQ(box->size(), QSize(298, 213));
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);

    auto *panel = control<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 161));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);

    const QColor gray(128, 128, 128), aqua(0, 255, 255);
    struct Row
    {
        const char *name;
        // Relative to the panel. Each shadow lies 9 to the right of its aqua text and 3 below it:
        // Label1 at 119,84 against Version at 110,81, Label3 at 111,100 against Label2 at 102,97.
        QRect place;
        QString text;
        QColor colour;
    };
    // In creation order: later ones are painted over earlier ones.
    const Row rows[] = {
        {"Label3", {111, 100, 85, 13}, "FINAL RELEASE!", gray},
        {"Label1", {119, 84, 53, 13}, "Version 5.5", gray},
        {"Version", {110, 81, 53, 13}, "Version 5.5", aqua},
        {"Copyright", {50, 146, 183, 13}, "Copyright (C) Kelvane team", aqua},
        {"Comments",
         {12, 116, 263, 26},
         "Upgrade to Kelvane Version 1 -> 2.5.  Now MULTI Reminders! And All ACTIVE!",
         aqua},
        {"Image1", {43, 6, 195, 54}, "", {}},
        {"Label2", {102, 97, 85, 13}, "FINAL RELEASE!", aqua},
    };
    QList<QObject *> expectedOrder;
    for (const Row &row : rows) {
        auto *label = control<QLabel>(row.name);
        ASSERT_NE(label, nullptr) << row.name;
        expectedOrder << label;
        EXPECT_EQ(label->parentWidget(), panel) << row.name;
        EXPECT_EQ(label->geometry(), row.place) << row.name;
        EXPECT_EQ(label->text(), row.text) << row.name;
        EXPECT_FALSE(label->autoFillBackground()) << row.name << " is transparent";
        // The picture's row holds a default QColor, which is invalid, so no colour is compared for
        // it.
        if (row.colour.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour) << row.name;
        }
    }
    // Qt keeps sibling widgets in stacking order, and raise() or lower() moves one within this
    // list, so the comparison also notices restacking. Children that are not in the table are
    // ignored.
    QList<QObject *> order;
    for (QObject *child : panel->children())
        if (expectedOrder.contains(child))
            order << child;
    EXPECT_EQ(order, expectedOrder);

    auto *comments = control<QLabel>("Comments");
    EXPECT_TRUE(comments->wordWrap());
    EXPECT_TRUE(comments->alignment() & Qt::AlignHCenter);
    // 263 is the label's full width and 26 its height, twice the 13 of a one-line label; a third
    // line would be cut off.
    EXPECT_LE(comments->heightForWidth(263), 26) << "two lines fit";
    EXPECT_TRUE(control<QLabel>("Image1")->pixmap().isNull())
        << "decoded at start, although most runs never open the box";
    box->show();
    EXPECT_EQ(control<QLabel>("Image1")->pixmap().size(), QSize(195, 54))
        << "the logo is in the resources";
    box->hide();
    EXPECT_EQ(control("Image1")->accessibleName(), "Kelvane");

    auto *ok = control<QPushButton>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(111, 180, 75, 25));
    EXPECT_EQ(ok->parentWidget(), box.get());
    EXPECT_TRUE(ok->isDefault());
}

TEST_F(AboutBoxTest, OneLineTextsAreWholeInTheFontThatStandsInForTheClassicOne)
{
    TForm2 splash;
    for (QWidget *window : {static_cast<QWidget *>(box.get()), static_cast<QWidget *>(&splash)}) {
        window->show();
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // The logo label has no text to measure, and a wrapped text may be wider than its
            // label; the layout test checks the height of Comments instead.
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            const QRect place = label->geometry();
            EXPECT_GE(place.width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->objectName().toStdString();
            EXPECT_EQ(place.height(), 13) << label->objectName().toStdString();
        }
        window->hide();
    }
    // 119 - 110 = 9. Making room for a wider font must not move one left edge without the other.
    EXPECT_EQ(control("Label1")->x() - control("Version")->x(), 9) << "the shadow keeps its offset";
}

TEST_F(AboutBoxTest, OnlyTheAquaFinalReleaseCarriesTheHint)
{
    auto *panel = control("Panel1");
    auto *aqua = control("Label2");
    auto *grey = control("Label3");
    EXPECT_EQ(aqua->toolTip(), EndHint) << "the whole text is the tooltip";
    EXPECT_EQ(Hint::longPartUnder(aqua), EndHint) << "and the current hint";

    // Where the two overlap the aqua one is on top; the grey one's uncovered
    // edge, the panel and the other labels have no hint.
    EXPECT_EQ(panel->childAt(150, 105), aqua);
    // Label2 ends at x 186 and y 109 while Label3 reaches 195 and 112, so this point hits the grey
    // label alone. The point 150,105 lies in both.
    QWidget *edge = panel->childAt(193, 111);
    EXPECT_EQ(edge, grey);
    for (QWidget *elsewhere : {edge, panel, control("Version"), control("Image1"),
                               control("OKButton"), static_cast<QWidget *>(box.get())}) {
        EXPECT_EQ(Hint::longPartUnder(elsewhere), "") << elsewhere->objectName().toStdString();
        EXPECT_EQ(elsewhere->toolTip(), "") << elsewhere->objectName().toStdString();
    }
    EXPECT_EQ(panel->childAt(112, 83), control("Version")) << "the aqua version over its shadow";
}

TEST_F(AboutBoxTest, OkEnterAndTheCloseButtonCloseItButEscapeDoesNot)
{
    struct Row
    {
        const char *name;
        std::function<void()> action;
        bool closes;
    };
    auto *ok = control<QPushButton>("OKButton");
    const Row rows[] = {
        {"OK clicked", [&] { Input::click(ok); }, true},
        {"Enter", [&] { Input::pressKey(Qt::Key_Return); }, true},
        {"Escape", [&] { Input::pressKey(Qt::Key_Escape); }, false},
        {"close button", [&] { closeFromWindowManager(box.get()); }, true},
    };
    // One box serves all rows, so each showing must start with a cleared result: a 2 kept from
    // Enter would make Escape look as if it had closed the box.
    for (const Row &row : rows) {
        QWidget *focused = nullptr;
        // Neither expected result is -1, so a step that did not run fails the check instead of
        // passing for Escape's 0.
        int result = -1;
        WhenShown step(box.get(), [&] {
            // The offscreen platform activates a window at its first showing
            // only; a window manager does it every time.
            Input::activate(box.get());
            focused = QApplication::focusWidget();
            row.action();
            // Read before closeForm(), which makes showModal() return 2 as well, so only this
            // value tells whether the action itself closed the box. After Escape it is still 0,
            // and without the call below showModal() would not return.
            result = box->modalResult();
            if (result == 0)
                box->closeForm();
        });
        EXPECT_EQ(box->showModal(), 2) << row.name;
        EXPECT_EQ(focused, ok) << row.name << ": OK holds the focus";
        EXPECT_EQ(result, row.closes ? 2 : 0) << row.name;
        EXPECT_FALSE(box->isVisible()) << row.name;
    }
}

TEST_F(AboutBoxTest, ComesUpCentredFirstThenWhereItWasLeft)
{
    QPoint centre, again;
    {
        // The braces end this step before the second one is made. The centre is read first because
        // move() then changes the place.
        WhenShown firstShowing(box.get(), [&] {
            centre = box->frameGeometry().center();
            box->move(10, 20);
            box->closeForm();
        });
        box->showModal();
    }
    {
        WhenShown secondShowing(box.get(), [&] {
            again = box->pos();
            box->closeForm();
        });
        box->showModal();
    }
    // The distance used below adds both directions, so 4 across and 4 down just reach the limit of
    // 8.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    // Within the frame's width: the place is chosen before the frame exists.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8);
    EXPECT_EQ(again, QPoint(10, 20));
}

// What a screen reader finds: a modal dialog while it is shown, each text of
// the black panel once (the grey shadows only repeat them for the eye).
TEST_F(AboutBoxTest, ScreenReadersReadAModalDialogWithEachTextOnce)
{
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "About");
    EXPECT_FALSE(dialog->state().modal) << "modal while hidden";

    bool modalWhileShown = false;
    QStringList texts;
    WhenShown step(box.get(), [&] {
        modalWhileShown = dialog->state().modal;
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(control("Panel1"));
        // Without an interface for the panel the loop is skipped; texts stays empty and the counts
        // below fail, and the box is still closed.
        for (int i = 0; panel && i < panel->childCount(); ++i) {
            QAccessibleInterface *child = panel->child(i);
            // With the shadows left out, a label's place among the panel's widgets is not its
            // accessible index, so both directions must use the same numbering.
            EXPECT_EQ(panel->indexOfChild(child), i);
            if (child->role() == QAccessible::StaticText)
                texts << child->text(QAccessible::Name);
        }
        box->closeForm();
    });
    box->showModal();
    EXPECT_TRUE(modalWhileShown) << "not modal while shown modally";
    EXPECT_FALSE(dialog->state().modal) << "still modal after closing";
    // The panel holds two labels with each of these texts: a count of 2 means the shadow is read
    // out as well, 0 that the text is lost.
    EXPECT_EQ(texts.count("Version 5.5"), 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.count("FINAL RELEASE!"), 1) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(control<QLabel>("Copyright")->text()));
}

} // namespace
