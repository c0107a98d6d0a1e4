#include "core/windowplaces.h"

#include <algorithm>

namespace WindowPlaces {

namespace {
int roundedUpQuotient(int dividend, int divisor)
{
    return (dividend + divisor - 1) / divisor;
}
} // namespace

Tiling tile(QSize area, const QList<QSize> &windows, int titleBarHeight)
{
    Tiling tiling;
    if (windows.isEmpty())
        return tiling;
    QSize cell(1, 1);
    for (const QSize &size : windows)
        cell = cell.expandedTo(size);
    const int count = int(windows.size());
    const int bar = std::clamp(titleBarHeight, 1, cell.height());
    int columns = std::clamp(area.width() / cell.width(), 1, count);
    // Rows a title bar apart, as many as the workspace shows whole title
    // bars of; more rows would put title bars out of sight.
    const int rowsInSight = std::max(1, (area.height() - bar) / bar + 1);
    if (roundedUpQuotient(count, columns) > rowsInSight)
        columns = roundedUpQuotient(count, rowsInSight);
    const int rows = roundedUpQuotient(count, columns);
    int columnStep = cell.width();
    if (columns > 1 && columns * cell.width() > area.width())
        columnStep = std::max(1, (area.width() - cell.width()) / (columns - 1));
    int rowStep = cell.height();
    if (rows > 1 && rows * cell.height() > area.height())
        rowStep = std::max(bar, (area.height() - cell.height()) / (rows - 1));

    tiling.places.reserve(count);
    for (int i = 0; i < count; ++i)
        tiling.places.append(
            QRect(QPoint((i % columns) * columnStep, (i / columns) * rowStep), windows.at(i)));
    // A window covers the lower part of those in the row above it, which
    // their title bars are not in, and the left part of the one to its right.
    tiling.stacking.reserve(count);
    for (int row = 0; row < rows; ++row) {
        for (int column = columns - 1; column >= 0; --column) {
            if (const int i = row * columns + column; i < count)
                tiling.stacking.append(i);
        }
    }
    return tiling;
}

QList<QRect> iconRows(QSize area, const QList<QSize> &icons)
{
    QList<QRect> places;
    places.reserve(icons.size());
    int left = 0;
    int rowBottom = area.height();
    int rowHeight = 0;
    for (const QSize &icon : icons) {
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
