#pragma once

// The system folders the program asks for. The classic "Windows directory",
// where the help page lives, is the program's installed data folder:
// <folder of the executable>/../share/kelvane. That holds in an install
// (<prefix>/bin and <prefix>/share/kelvane) and in the build tree, where the
// build puts the help page beside the program's folder in the same way.

#include <QString>

namespace SystemDirs {

// The folder in the platform's own notation, without a trailing separator.
QString windowsDirectory();

// Where the folders are: the real one finds them beside the program. Tests
// install one that names folders of their own.
class Folders
{
public:
    virtual ~Folders() = default;
    virtual QString windowsDirectory();
};
Folders &folders();
// Installs the folders; nullptr goes back to the real ones. Not owned.
void setFolders(Folders *folders);

} // namespace SystemDirs
