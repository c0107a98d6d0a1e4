#include "companions/notices.h"

#include "classic/application.h"

namespace Notices {

QString showMeText()
{
    return QStringLiteral("To see your picture on the splash screen send me an E-mail message '") +
           ContactAddress + QLatin1Char('\'');
}

void showGameComments()
{
    if (auto *app = Application::instance())
        app->messageBox(GameText, GameCaption);
}

void showSplashPictureOffer()
{
    if (auto *app = Application::instance())
        app->messageBox(showMeText(), ShowMeCaption);
}

} // namespace Notices
