// Where Tile puts windows, worked out alone: the edges of the workspace's
// size and of the number of windows.

#include "core/windowplaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A row of the table the test walks. The two flags switch checks on: false skips the check for
// that row, so it does not claim that windows do overlap or that a title bar is hidden.
struct Case
{
    const char *what;
    QSize area;
    int windows;
    // Every title bar's right end lies in the workspace.
    bool inSight;
    // No two windows overlap.
    bool apart;
};

} // namespace

TEST(WindowPlaces, TileKeepsTheRightEndOfEveryTitleBarUncovered)
{
    const QSize window(194, 193);
    const int bar = 24;
    // The sizes sit on the edges of a 194 by 193 window: 2 * 194 = 388 and 2 * 193 = 386, so 385
    // is one pixel short of two full rows. In 435 by 235, two columns fit, and 235 / 24 gives 9
    // rows a title bar apart: 18 windows, which 30 exceeds.
    const Case cases[] = {
        {"no window", QSize(435, 235), 0, true, true},
        {"one window, larger than the workspace", QSize(100, 100), 1, false, true},
        {"a row exactly as wide as two", QSize(388, 193), 2, true, true},
        {"one more than fit side by side, room for two rows", QSize(388, 386), 3, true, true},
        {"one pixel too low for two rows", QSize(388, 385), 3, true, false},
        {"rows a title bar apart", QSize(435, 235), 18, true, false},
        {"more than rows a title bar apart hold", QSize(435, 235), 30, true, false},
        {"a hundred in a large workspace", QSize(1900, 1000), 100, true, false},
        {"a workspace lower than a title bar", QSize(435, 10), 5, false, false},
        {"a workspace narrower than a window", QSize(100, 400), 12, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlaces::Tiling tiling =
            WindowPlaces::tile(c.area, QList<QSize>(c.windows, window), bar);
        ASSERT_EQ(tiling.places.size(), c.windows);
        QList<int> stacked = tiling.stacking;
        std::sort(stacked.begin(), stacked.end());
        // Sorted, an order of three windows reads 0, 1, 2; a list such as 0, 0, 2 fails at i = 1.
        // A list that is too short yields -1 here instead of an index out of range, and the
        // lookups below rely on this check.
        for (int i = 0; i < c.windows; ++i)
            ASSERT_EQ(stacked.value(i, -1), i) << "the stacking is no order of the windows";
        if (c.windows > 0)
            EXPECT_EQ(tiling.places.first().topLeft(), QPoint(0, 0));

        // From the bottom of the stack up: windows later in the stacking order count as lying
        // above this one.
        for (int k = 0; k < c.windows; ++k) {
            const QRect place = tiling.places.at(tiling.stacking.at(k));
            EXPECT_GE(place.left(), 0);
            EXPECT_GE(place.top(), 0);
            if (c.apart) {
                for (int other = k + 1; other < c.windows; ++other)
                    EXPECT_FALSE(place.intersects(tiling.places.at(tiling.stacking.at(other))));
            }
            if (!c.inSight)
                continue;
            // The last pixel column at half the title bar's height: (193, 12) for a window at the
            // origin. That point is outside an area 100 wide or 10 high, hence the rows with
            // inSight false.
            const QPoint end(place.right(), place.top() + bar / 2);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(end))
                << "window " << tiling.stacking.at(k) << ": its title bar is out of sight";
            for (int above = k + 1; above < c.windows; ++above)
                EXPECT_FALSE(tiling.places.at(tiling.stacking.at(above)).contains(end))
                    << "window " << tiling.stacking.at(k) << ": its title bar's end is covered by "
                    << tiling.stacking.at(above);
        }
    }
}
