#include "classic/dialog.h"

#include "classic/modalshowing.h"
#include "core/exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

Dialog::Dialog(QWidget *parent) : QDialog(parent), m_traits(std::make_unique<FormTraits>(this))
{
    // Shown through the program's own modal showing, never Qt's.
    setWindowModality(Qt::NonModal);
    // After the buttons' own handling of the focus change.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) {
        if ((from && from->window() == this) || (to && to->window() == this))
            showDefaultButton();
    });
}

Dialog::~Dialog()
{
    // The focus leaves the controls as they go, after this part of the dialog.
    disconnect(qApp, nullptr, this, nullptr);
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
    setResult(result);
    // Only a result ends a showing; None (QDialog's "rejected") leaves it up.
    if (result != ModalResult::None && isShownModal())
        Q_EMIT finished(result);
}

void Dialog::done(int result)
{
    // The showing hides the dialog once the windows it disabled are back, so
    // the window manager never passes the focus to a disabled one.
    if (isShownModal())
        setModalResult(result);
    else
        QDialog::done(result);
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
    // The layout's default button, before QDialog picks one of its own.
    if (!m_defaultButtonKnown) {
        m_defaultButtonKnown = true;
        const QList<QPushButton *> buttons = findChildren<QPushButton *>();
        const auto declared = std::find_if(buttons.cbegin(), buttons.cend(),
                                           [](const QPushButton *b) { return b->isDefault(); });
        m_defaultButton = declared == buttons.cend() ? nullptr : *declared;
    }
    QDialog::setVisible(true);
    // QDialog makes a push button the default as it shows.
    showDefaultButton();
}

void Dialog::showDefaultButton()
{
    // The focused push button is the default while it has the focus, the
    // layout's default button (if any) otherwise. QDialog would make a button
    // that once had the focus, or its first one, the default for good.
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    QPushButton *current =
        focused && focused->autoDefault() && focused->hasFocus() ? focused : m_defaultButton.data();
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button != current && button->isDefault())
            button->setDefault(false);
    }
    if (current && !current->isDefault())
        current->setDefault(true);
}

bool Dialog::event(QEvent *event)
{
    m_traits->windowEvent(event);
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
