#include "look/textfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// The edit's own space between its contents rectangle and the text.
constexpr int EditTextInset = 2;
// What of the frame's padding the text leaves free, so it never touches the
// frame's line.
constexpr int KeptPadding = 2;

void widenToCaption(QWidget *control)
{
    const int needed = control->sizeHint().width();
    if (needed > control->width())
        control->resize(needed, control->height());
}

QRect styleContents(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
}

// Negative text margins: the text's room reaches into the frame's padding by
// what it lacks, shared between both sides, as far as the padding goes.
void roomForWidestText(QLineEdit *edit, const QString &widest)
{
    edit->setTextMargins(0, 0, 0, 0);
    const QRect contents = styleContents(edit);
    const QFontMetrics metrics = edit->fontMetrics();
    // One pixel more for the cursor behind the last character.
    const int lackingWidth =
        metrics.horizontalAdvance(widest) + 1 - (contents.width() - 2 * EditTextInset);
    const int lackingHeight = metrics.height() - contents.height();
    const auto share = [](int lacking, int before, int after, int &first, int &second) {
        if (lacking <= 0)
            return;
        first = std::min((lacking + 1) / 2, std::max(0, before - KeptPadding));
        second = std::min(lacking - first, std::max(0, after - KeptPadding));
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    share(lackingWidth, contents.left(), edit->width() - 1 - contents.right(), left, right);
    share(lackingHeight, contents.top(), edit->height() - 1 - contents.bottom(), top, bottom);
    edit->setTextMargins(-left, -top, -right, -bottom);
}

} // namespace

namespace TextFit {

void fitWindow(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->wordWrap() && !label->text().isEmpty())
            widenToCaption(label);
    }
    const QList<QCheckBox *> boxes = window->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes)
        widenToCaption(box);
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        const QStringList texts =
            edit->property(WidestTextProperty).toString().split(QLatin1Char('\n'));
        const QFontMetrics metrics = edit->fontMetrics();
        const auto widest =
            std::max_element(texts.begin(), texts.end(), [&](const QString &a, const QString &b) {
                return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
            });
        if (widest != texts.end() && !widest->isEmpty())
            roomForWidestText(edit, *widest);
    }
}

} // namespace TextFit
