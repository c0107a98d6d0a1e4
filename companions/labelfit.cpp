/*
 * Widens each one-line label, at any depth below a window, whose text needs more room than it has;
 * labels are never narrowed.
 */
#include "labelfit.h"

#include <QLabel>

#include <algorithm>

namespace LabelFit {

void widenToText(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->wordWrap() || label->text().isEmpty())
            continue;
        const int needed = label->sizeHint().width();
        if (needed > label->width())
            label->resize(needed, label->height());
    }
}

} // namespace LabelFit
