#pragma once

// The program's two informational message boxes: OK only, no icon, owned by
// the application.

namespace Notices {

// After a game start, whatever it gave.
void showGameComments();
// Options > Show ME!
void showSplashPictureOffer();

} // namespace Notices
