#pragma once

// The system folders the program asks for. The classic "Windows directory",
// where the help page lives, is the program's installed data folder:
// <folder of the executable>/../share/kelvane. That holds in an install
// (<prefix>/bin and <prefix>/share/kelvane) and in the build tree, where the
// build puts the help page beside the program's folder in the same way.

#include <QString>

#include <optional>

namespace SystemDirs {

// The folder in the platform's own notation, without a trailing separator.
QString windowsDirectory();

// Tests name a folder of their own; nothing goes back to the real one.
void setWindowsDirectory(std::optional<QString> directory);

} // namespace SystemDirs
