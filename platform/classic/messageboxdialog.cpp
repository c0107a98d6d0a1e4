#include "classic/messageboxdialog.h"

#include "classic/monitors.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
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
    // The stop icon tells a screen reader's user what a sighted one sees.
    if (auto *icon = findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(request.icon == MessageBoxIcon::Stop ? QStringLiteral("Error")
                                                                     : QString());
    // Styles that give dialog buttons pictures put an arrow on OK; the
    // message box's OK is a plain button.
    if (QAbstractButton *ok = button(QMessageBox::Ok))
        ok->setIcon(QIcon());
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
    // Qt would open a box without an owner on the pointer's monitor; it
    // belongs to the program, whose main window the user looks at. Placed
    // before the window system shows it, once its size is final.
    // Not framed yet: placed as the client area of the frame it will get.
    if (event->type() == QEvent::Show) {
        const QMargins frame = Monitors::expectedFrame();
        move(Monitors::centred(Monitors::ofMainWindow(), size().grownBy(frame)) +
             QPoint(frame.left(), frame.top()));
    }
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
