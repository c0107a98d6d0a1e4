#include "classic/dialog.h"

#include "classic/exceptions.h"
#include "classic/modalshowing.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

Dialog::Dialog(QWidget *parent) : QDialog(parent), m_traits(std::make_unique<FormTraits>(this))
{
    // Shown through the program's own modal showing, never Qt's.
    setWindowModality(Qt::NonModal);
}

Dialog::~Dialog()
{
    m_traits->beginDestruction();
}

int Dialog::showModal()
{
    // The caller must not go on as if the dialog had been closed.
    if (ModalShowing::showDialog(*this) == ModalEnd::ProgramEnding)
        throw EAbort();
    return modalResult();
}

bool Dialog::isShownModal() const
{
    return ModalShowing::isShowing(this);
}

void Dialog::setModalResult(int result)
{
    if (result != ModalResult::None && isShownModal())
        done(result);
    else
        setResult(result);
}

void Dialog::done(int result)
{
    if (!isShownModal()) {
        QDialog::done(result);
        return;
    }
    // The showing hides the dialog once the windows it disabled are back, so
    // the window manager never passes the focus to a disabled one.
    setResult(result);
    Q_EMIT finished(result);
}

void Dialog::showForm()
{
    if (isVisible())
        return;
    showNormal();
    raise();
    if (!isActiveWindow())
        activateWindow();
}

void Dialog::closeForm()
{
    if (isShownModal())
        setModalResult(ModalResult::Cancel);
    else
        close();
}

void Dialog::setVisible(bool visible)
{
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    m_traits->aboutToShow();
    // A dialog without a default button would make its first push button the
    // default as it shows, and Enter in any field would press it. The
    // layout's own default button alone is pressed by Enter.
    QList<QPushButton *> autoDefaults;
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->autoDefault() && !button->isDefault()) {
            button->setAutoDefault(false);
            autoDefaults.append(button);
        }
    }
    QDialog::setVisible(true);
    for (QPushButton *button : std::as_const(autoDefaults))
        button->setAutoDefault(true);
}

bool Dialog::event(QEvent *event)
{
    m_traits->windowEvent(event);
    // The layout's controls are all made: its default button is known.
    if (event->type() == QEvent::Polish) {
        for (QPushButton *button : findChildren<QPushButton *>()) {
            if (button->isDefault()) {
                m_defaultButton = button;
                break;
            }
        }
    }
    return QDialog::event(event);
}

void Dialog::showEvent(QShowEvent *event)
{
    m_traits->windowShown();
    // Not QDialog's: it would centre a dialog on its parent where the
    // program places it itself.
    QWidget::showEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void Dialog::closeEvent(QCloseEvent *event)
{
    if (isShownModal()) {
        event->ignore();
        setModalResult(ModalResult::Cancel);
        return;
    }
    // The close operation of a dialog that is not shown modally hides it.
    event->accept();
}

void Dialog::keyPressEvent(QKeyEvent *event)
{
    // Escape presses a dialog's cancel button, and none of the program's
    // dialogs has one.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    // Enter that no control took presses the layout's default button. Not
    // QDialog's rule: a push button that once had the focus would stay the
    // default for good.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (enter && plain) {
        if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
            m_defaultButton->click();
        else
            event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
