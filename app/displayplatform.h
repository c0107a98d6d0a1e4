#pragma once

// Which of Qt's display platforms the program asks for at start. The notice
// must stay above every other window and come up centred; Wayland lets no
// program do either, while X11 does, also through XWayland inside a Wayland
// session. So a Wayland session that offers an X server too runs the program
// under X11. Plain C++: the environment comes in as values.

#include <optional>
#include <string>
#include <string_view>

namespace DisplayPlatform {

// The variables that decide; an unset variable and an empty one are alike.
struct Environment
{
    std::optional<std::string> qtPlatform;     // QT_QPA_PLATFORM
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> x11Display;     // DISPLAY
    std::optional<std::string> sessionType;    // XDG_SESSION_TYPE

    static Environment ofProcess();
};

// The platform to ask Qt for, or nothing to leave the choice to Qt: the
// user's QT_QPA_PLATFORM always wins; a Wayland session with an X server
// gets "xcb", one without gets "wayland" (Qt would otherwise look for an X
// server that is not there).
std::optional<std::string> choose(const Environment &environment);

// Whether windows of the program can be kept above other programs' windows
// on the platform Qt runs (its platform name).
bool keepsWindowsOnTop(std::string_view platformName);

// The one line said on standard error where they cannot.
extern const char *const NoticeNotOnTop;

// Asks Qt for the chosen platform through QT_QPA_PLATFORM while Qt starts;
// then takes the request back, so the programs started from here (the
// browser) make their own choice, and says where the notice cannot stay on
// top.
class Request
{
public:
    Request();
    void qtStarted(std::string_view platformName) const;

private:
    bool m_made = false;
};

} // namespace DisplayPlatform
