#pragma once

// Where the window commands put reminder windows, worked out from the
// workspace's size and the windows' sizes alone (the windows cannot be
// resized, so only their places change).

#include <QList>
#include <QRect>
#include <QSize>

namespace WindowPlaces {

struct Tiling
{
    // One place for each window, in the order given.
    QList<QRect> places;
    // The windows' indices from the bottom of the stack to the top: raised in
    // this order, no window covers another's title bar.
    QList<int> stacking;
};

// Tile: side by side in rows from the top left, in the given order, as many
// across as fit. Rows overlap only when the workspace is too low for all of
// them; then they are spread evenly over its height, but never closer than a
// title bar's height, each lower row above the one before. When even that
// leaves a row's title bar below the workspace, a row holds more windows than
// fit side by side: they are spread evenly over its width, each one left of
// another above it, so that the right end of every title bar (its buttons and
// the end of its caption) stays in sight.
Tiling tile(QSize area, const QList<QSize> &windows, int titleBarHeight);

// Icons of minimised windows: left to right along the bottom; a full row goes
// on in a new row above it.
QList<QRect> iconRows(QSize area, const QList<QSize> &icons);

} // namespace WindowPlaces
