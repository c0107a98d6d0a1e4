#pragma once

// Where the window commands put reminder windows, worked out from the
// workspace's size and the windows' sizes alone (the windows cannot be
// resized, so only their places change).

#include <QList>
#include <QRect>
#include <QSize>

namespace WindowPlaces {

// Tile: side by side in rows from the top left, in the given order, as many
// across as fit. Rows overlap only when the workspace is too low for all of
// them; then they are spread evenly over its height.
QList<QRect> tile(QSize area, const QList<QSize> &windows);

// Icons of minimised windows: left to right along the bottom; a full row goes
// on in a new row above it.
QList<QRect> iconRows(QSize area, const QList<QSize> &icons);

} // namespace WindowPlaces
