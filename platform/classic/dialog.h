#pragma once

// The base of the program's dialogs (the About box, the Options dialog, the
// splash screen): a QDialog with the classic modal showing and modal result.
// - showModal() shows it through the program's one modal showing
//   (ModalShowing::showDialog) until its modal result is set; the close box,
//   the system menu's Close and closeForm() set it to Cancel meanwhile.
// - Shown otherwise, the close operation hides it.
// - Enter presses the focused push button, or else the layout's default
//   button if it has one. What QDialog takes for "rejected" (Escape,
//   reject()) is the modal result None, which ends no showing: Escape closes
//   none of the program's dialogs (none has a cancel button).
// - Placement, fonts and pictures as every window of the program (FormTraits).

#include "classic/formtraits.h"

#include <QDialog>
#include <QPointer>

#include <memory>

// The classic modal results, kept in QDialog's result.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
} // namespace ModalResult

class QPushButton;

class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);
    ~Dialog() override;

    // Placement at the first showing.
    void setPosition(FormPosition position) { m_traits->setPosition(position); }
    // The layout's place, taken from the top left of the main window's monitor.
    void setDesignedPosition(const QPoint &at) { m_traits->setDesignedPosition(at); }
    // A dialog frame: a caption with a close box, not resizable.
    void setDialogBorder() { FormTraits::setDialogBorder(this); }

    // Shows the dialog, runs a nested loop (timers keep ticking) until its
    // modal result is set, hides it. Throws EInvalidOperation for a visible
    // dialog, and EAbort when the program was told to end meanwhile, so the
    // handler that showed it ends there.
    int showModal();
    bool isShownModal() const;
    int modalResult() const { return result(); }
    // Ends a modal showing when not None.
    void setModalResult(int result);

    // The close operation (close box, system menu, code).
    void closeForm();

    bool isDestroying() const { return m_traits->isDestroying(); }

    void setVisible(bool visible) override;
    // Shown modally: sets the modal result (see setModalResult). Otherwise
    // hides the dialog, as QDialog does.
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showDefaultButton();

    std::unique_ptr<FormTraits> m_traits;
    QPointer<QPushButton> m_defaultButton;
    bool m_defaultButtonKnown = false;
};
