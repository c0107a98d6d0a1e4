// Every window's texts are whole under each Qt style the machine offers (the
// desktop's choice: Fusion, Windows, Adwaita and its dark and high-contrast
// kinds, a qt6ct style) with the classic sizes: labels and check boxes show
// their captions, buttons their captions, the time field its whole time.
// Run once at the normal font resolution and once at 1.25x (120 dpi).

#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "mainwindowfixture.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "settings/form3.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <memory>

namespace {

// Where a line edit draws its text, by Qt's own rule: the style's contents
// rectangle for the edit's frame, less the text margins and the edit's two
// pixels a side.
QRect lineEditTextRect(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // An edit without a frame has no line width, which leaves it more room for text.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    constexpr int EditInset = 2;
    // With a contents rectangle 100 pixels wide and no text margins, 96 are left for the text. The
    // height is not reduced by the inset.
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(edit->textMargins())
        .adjusted(EditInset, 0, -EditInset, 0);
}

int lineEditTextRoom(const QLineEdit *edit)
{
    return lineEditTextRect(edit).width();
}

int buttonTextRoom(const QPushButton *button)
{
    // Asks the style for the area inside the button's border, which differs from style to style
    // while the button's size stays the same.
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

QString plain(QString caption)
{
    // The "&" marks the accelerator and is not drawn, so measuring it would ask for more room than
    // the caption takes.
    return caption.remove(QLatin1Char('&'));
}

// What of one window's texts is cut, one line each.
QStringList clipped(QWidget *window, const QString &where)
{
    QStringList cut;
    const auto report = [&](const QWidget *w, const QString &text, int needed, int has) {
        cut << QStringLiteral("%1 %2 \"%3\": needs %4 px, has %5")
                   .arg(where, w->objectName(), text)
                   .arg(needed)
                   .arg(has);
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Visibility is asked relative to the window, so a label hidden in its own right is passed
        // over even while the window itself is not on screen.
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        // A wrapping label can always break its lines to fit the width, so its height decides. A
        // label on one line is measured by width instead.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                report(label, label->text(), needed, label->height());
        } else {
            const int needed = label->fontMetrics().horizontalAdvance(plain(label->text()));
            if (needed > label->contentsRect().width())
                report(label, label->text(), needed, label->contentsRect().width());
        }
    }
    for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The rectangle starts after the indicator, so a style with a larger box or wider spacing
        // leaves less for the caption. Hidden check boxes are measured as well.
        const int has =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
        const int needed = box->fontMetrics().horizontalAdvance(plain(box->text()));
        if (needed > has)
            report(box, box->text(), needed, has);
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const int needed = button->fontMetrics().horizontalAdvance(plain(button->text()));
        if (needed > buttonTextRoom(button))
            report(button, button->text(), needed, buttonTextRoom(button));
    }
    return cut;
}

// The style belongs to the whole application, so the fixture remembers the one in force and
// restores it after the test.
class StyleFitTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // The windows are taken down first, so they go while the test's last style is still in
        // place.
        MainWindowFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create(m_styleBefore));
    }

    // Read when the fixture object is built, before SetUp() and before the test changes the style.
    // The name is kept rather than a pointer, because setStyle() deletes the style it replaces.
    const QString m_styleBefore = QApplication::style()->name();
};

} // namespace

TEST_F(StyleFitTest, EveryTextIsWholeUnderEveryInstalledStyle)
{
    const QStringList styles = QStyleFactory::keys();
    ASSERT_FALSE(styles.isEmpty());
    // Gathers the findings of all styles, so that one run reports each cut text and not just the
    // first.
    QStringList cut;
    for (const QString &style : styles) {
        QApplication::setStyle(QStyleFactory::create(style));
        processEvents();

        // A reminder window inside the main window, its time filled in.
        MainForm->FileNewItemClick();
        processEvents();
        TMDIChild *reminder = MainForm->activeReminderWindow();
        ASSERT_NE(reminder, nullptr) << style.toStdString();
        auto *time = reminder->findChild<MaskEdit *>(QStringLiteral("MaskEdit1"));
        ASSERT_NE(time, nullptr);
        for (const QString &text : {QStringLiteral("10:30:00AM"), QStringLiteral("08:48:58PM")}) {
            time->assignText(text);
            // Measures the displayed text, since the field may show the time differently from the
            // string assigned to it.
            const int needed = time->fontMetrics().horizontalAdvance(time->displayText());
            if (needed > lineEditTextRoom(time))
                cut << QStringLiteral("%1 reminder window time field \"%2\": needs %3 px, has %4")
                           .arg(style, time->displayText())
                           .arg(needed)
                           .arg(lineEditTextRoom(time));
        }
        // The height is checked as well: a style with thick frames can leave enough width and
        // still cut the text at top or bottom.
        if (time->fontMetrics().height() > lineEditTextRect(time).height())
            cut << QStringLiteral("%1 reminder window time field: text %2 px high, has %3")
                       .arg(style)
                       .arg(time->fontMetrics().height())
                       .arg(lineEditTextRect(time).height());
        cut << clipped(reminder, style + QStringLiteral(" reminder window"));
        reminder->closeForm();

        struct Window
        {
            const char *name;
            std::unique_ptr<QWidget> form;
        };
        // Made afresh for each style and destroyed at the end of the round, so no window carries
        // over into the next style.
        Window windows[] = {
            {"notice", std::make_unique<TForm1>()},
            {"About box", std::make_unique<TAboutBox>()},
            {"splash screen", std::make_unique<TForm2>()},
            {"Options dialog", std::make_unique<TForm3>()},
        };
        for (Window &w : windows) {
            // Windows of the Form class are shown through their own showForm(); the rest need only
            // show().
            if (auto *form = qobject_cast<Form *>(w.form.get()))
                form->showForm();
            else
                w.form->show();
            processEvents();
            cut << clipped(w.form.get(), style + QLatin1Char(' ') + QLatin1String(w.name));
            w.form->hide();
        }
        // The notice made above is destroyed with the array at the end of this round, and a
        // cleared global cannot be left pointing at it.
        Form1 = nullptr;
        processEvents();
    }
    EXPECT_TRUE(cut.isEmpty()) << "cut off:\n" << cut.join(QLatin1Char('\n')).toStdString();
}
