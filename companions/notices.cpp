/*
 * Shows two fixed texts through the application object's message box, the second with the contact
 * address set between single quotes.
 */
#include "companions/notices.h"

#include "classic/application.h"

namespace {

// Where pictures for the splash screen go.
const QString ContactAddress = QStringLiteral("splash@kelvane.example.org");

} // namespace

namespace Notices {

void showGameComments()
{
    // Without an application instance nothing is shown, and the caller gets no sign of it.
    if (auto *app = Application::instance())
        app->messageBox(QStringLiteral("If you like this game E-Mail ME!"),
                        QStringLiteral("GOOD GAME? - COMMENTS"));
}

void showSplashPictureOffer()
{
    if (auto *app = Application::instance()) {
        app->messageBox(
            QStringLiteral("To see your picture on the splash screen send me an E-mail message '") +
                ContactAddress + QLatin1Char('\''),
            QStringLiteral("Your picture on the splash screen!"));
    }
}

} // namespace Notices
