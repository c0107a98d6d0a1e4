#pragma once

// The program's two informational message boxes: OK only, no icon, owned by
// the application.

#include <QString>

namespace Notices {

inline const QString GameCaption = QStringLiteral("GOOD GAME? - COMMENTS");
inline const QString GameText = QStringLiteral("If you like this game E-Mail ME!");

inline const QString ShowMeCaption = QStringLiteral("Your picture on the splash screen!");
// Where pictures for the splash screen go.
inline const QString ContactAddress = QStringLiteral("splash@kelvane.example.org");
QString showMeText();

// After a game start, whatever it gave.
void showGameComments();
// Options > Show ME!
void showSplashPictureOffer();

} // namespace Notices
