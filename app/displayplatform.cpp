/*
 * Works out from four environment variables which platform Qt should use and passes that on
 * through QT_QPA_PLATFORM. A Request is built before QApplication, which reads the variable. Its
 * qtStarted runs afterwards, with the platform name Qt reports.
 */
#include "app/displayplatform.h"

#include <cstdio>
#include <cstdlib>

namespace DisplayPlatform {

namespace {

std::optional<std::string> variable(const char *name)
{
    const char *value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

bool given(const std::optional<std::string> &value)
{
    return value && !value->empty();
}

} // namespace

const char *const NoticeNotOnTop =
    "kelvane: this Wayland session has no X server (XWayland): the reminder notice cannot be "
    "kept on top of other windows";

Environment Environment::ofProcess()
{
    return Environment{variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"),
                       variable("DISPLAY"), variable("XDG_SESSION_TYPE")};
}

std::optional<std::string> choose(const Environment &environment)
{
    if (given(environment.qtPlatform))
        return std::nullopt;
    // The session type alone is enough: XDG_SESSION_TYPE=wayland with DISPLAY=:0 and no
    // WAYLAND_DISPLAY gives "xcb".
    const bool wayland = given(environment.waylandDisplay) || environment.sessionType == "wayland";
    if (!wayland)
        return std::nullopt;
    return given(environment.x11Display) ? "xcb" : "wayland";
}

bool keepsWindowsOnTop(std::string_view platformName)
{
    return !platformName.starts_with("wayland");
}

Request::Request()
{
    if (const auto platform = choose(Environment::ofProcess())) {
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
        m_made = true;
    }
}

void Request::qtStarted(std::string_view platformName) const
{
    // m_made is set only if QT_QPA_PLATFORM was unset or empty before, so no value of the user's
    // is lost.
    if (m_made)
        unsetenv("QT_QPA_PLATFORM");
    if (!keepsWindowsOnTop(platformName))
        std::fprintf(stderr, "%s\n", NoticeNotOnTop);
}

} // namespace DisplayPlatform
