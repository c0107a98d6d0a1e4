// The display platform asked for at start: the user's choice wins, a Wayland
// session with an X server runs under X11 so the notice can stay on top.

#include "app/displayplatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using DisplayPlatform::Environment;
using Value = std::optional<std::string>;
// A variable absent from the environment, as distinct from one set to an empty string.
const Value Unset;

TEST(DisplayPlatformTest, TheUsersChoiceWinsAndWaylandSessionsWithXRunUnderX11)
{
    struct Case
    {
        const char *name;
        // The rows fill this by position, so they depend on the member order of Environment.
        Environment environment; // QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE
        Value expected;          // unset: Qt's own choice
    };
    // A non-empty user choice expects Unset, even where X is there. Otherwise a Wayland display or
    // session type expects xcb when DISPLAY is filled, and wayland when it is not. Empty strings
    // count as absent: WAYLAND_DISPLAY "" with DISPLAY ":0" and type x11 expects Unset.
    const Case cases[] = {
        {"plain X11 session", {Unset, Unset, ":0", "x11"}, Unset},
        {"no session at all", {Unset, Unset, Unset, Unset}, Unset},
        {"Wayland session with XWayland", {Unset, "wayland-0", ":0", "wayland"}, "xcb"},
        {"Wayland display and X display, no session type",
         {Unset, "wayland-1", ":1", Unset},
         "xcb"},
        {"Wayland alone", {Unset, "wayland-0", Unset, "wayland"}, "wayland"},
        {"Wayland alone, X display empty", {Unset, "wayland-0", "", Unset}, "wayland"},
        {"Wayland session type, default socket, with X", {Unset, Unset, ":0", "wayland"}, "xcb"},
        {"user asks for wayland where X is there",
         {"wayland", "wayland-0", ":0", "wayland"},
         Unset},
        {"user asks for xcb under Wayland alone", {"xcb", "wayland-0", Unset, "wayland"}, Unset},
        {"user asks for offscreen", {"offscreen", Unset, Unset, Unset}, Unset},
        {"empty user choice is no choice", {"", "wayland-0", ":0", Unset}, "xcb"},
        {"empty Wayland display is none", {Unset, "", ":0", "x11"}, Unset},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compares optionals: Unset matches only a result without a value, not an empty string.
        EXPECT_EQ(DisplayPlatform::choose(c.environment), c.expected);
    }
}

TEST(DisplayPlatformTest, OnlyWaylandCannotKeepTheNoticeOnTop)
{
    struct Case
    {
        const char *platform;
        bool keepsOnTop;
    };
    // With wayland-egl listed, a check for exactly "wayland" would not pass.
    const Case cases[] = {
        {"xcb", true}, {"offscreen", true}, {"wayland", false}, {"wayland-egl", false}};
    for (const Case &c : cases) {
        // Names the row in a failure message, as the rows share one expectation.
        SCOPED_TRACE(c.platform);
        // A mismatch does not end the test, so the remaining rows still run.
        EXPECT_EQ(DisplayPlatform::keepsWindowsOnTop(c.platform), c.keepsOnTop);
    }
}

} // namespace
