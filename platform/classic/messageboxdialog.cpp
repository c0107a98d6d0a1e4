#include "classic/messageboxdialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

MessageBoxDialog::MessageBoxDialog(const MessageBoxRequest &request)
    : QMessageBox(request.icon == MessageBoxIcon::Stop ? QMessageBox::Critical
                                                       : QMessageBox::NoIcon,
                  request.caption, request.text, QMessageBox::Ok)
{
    // Shown through the program's own modal showing, not Qt's.
    setWindowModality(Qt::NonModal);
    if (auto *buttons = findChild<QDialogButtonBox *>())
        buttons->setAccessibleName(QStringLiteral("Buttons"));
}

int MessageBoxDialog::captionWidth() const
{
    // Window managers draw captions bold, mostly in the desktop's title bar
    // font (not the program's own); beside the caption come the window's icon
    // and up to three buttons, each about as wide as the bar is high.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + 8;
    return metrics.horizontalAdvance(windowTitle()) + 4 * barHeight + 2 * 8;
}

bool MessageBoxDialog::event(QEvent *event)
{
    // Qt sizes the box on showing and on every layout request, for its text.
    const bool result = QMessageBox::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        fitCaption();
    return result;
}

void MessageBoxDialog::fitCaption()
{
    int needed = captionWidth();
    if (const QScreen *screen = this->screen())
        needed = std::min(needed, screen->availableGeometry().width());
    if (width() < needed)
        setFixedWidth(needed);
}
