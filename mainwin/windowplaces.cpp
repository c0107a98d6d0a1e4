/*
 * Turns sizes into rectangles, one per size in the same order, by computing positions only; the
 * sizes pass through unchanged.
 */
#include "windowplaces.h"

#include <algorithm>

namespace WindowPlaces {

QList<QRect> tile(QSize area, const QList<QSize> &windows)
{
    QList<QRect> places;
    if (windows.isEmpty())
        return places;
    // The largest width and height form the shared cell; starting from 1 by 1 keeps the divisor
    // below above zero.
    QSize cell(1, 1);
    for (const QSize &size : windows)
        cell = cell.expandedTo(size);
    const int count = int(windows.size());
    const int columns = std::clamp(area.width() / cell.width(), 1, count);
    const int rows = (count + columns - 1) / columns;
    int rowStep = cell.height();
    // Four rows of 200 in a height of 500 step by (500 - 200) / 3 = 100, so the last ends at 500.
    if (rows > 1 && rows * cell.height() > area.height())
        rowStep = std::max(1, (area.height() - cell.height()) / (rows - 1));
    places.reserve(count);
    for (int i = 0; i < count; ++i)
        places.append(
            QRect(QPoint((i % columns) * cell.width(), (i / columns) * rowStep), windows.at(i)));
    return places;
}

QList<QRect> iconRows(QSize area, const QList<QSize> &icons)
{
    QList<QRect> places;
    places.reserve(icons.size());
    int left = 0;
    int rowBottom = area.height();
    int rowHeight = 0;
    for (const QSize &icon : icons) {
        // An icon wider than the area stays in a still empty row instead of wrapping again.
        if (left > 0 && left + icon.width() > area.width()) {
            left = 0;
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        places.append(QRect(QPoint(left, rowBottom - icon.height()), icon));
        left += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
    return places;
}

} // namespace WindowPlaces
