/*
 * Lets the user pick one caption from a modal list: choose runs the dialog on its own stack and
 * turns its ending into a row index or -1.
 */
#include "mainwin/windowlistdialog.h"
#include "ui_windowlistdialog.h"

#include "classic/dispatcher.h"
#include "classic/modalshowing.h"

#include <QListWidget>
#include <QPushButton>

WindowListDialog::WindowListDialog(const QStringList &captions, int current)
    : ui(std::make_unique<Ui::WindowListDialog>())
{
    ui->setupUi(this);
    ui->WindowList->addItems(captions);
    // An index outside the list, such as 3 with three captions, selects the first row.
    ui->WindowList->setCurrentRow(current >= 0 && current < captions.size() ? current : 0);
    Dispatcher::connect(ui->Buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    Dispatcher::connect(ui->Buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    Dispatcher::connect(ui->WindowList, &QListWidget::itemActivated, this, [this] { accept(); });
}

// Defined here because deleting ui needs the complete Ui type.
WindowListDialog::~WindowListDialog() = default;

int WindowListDialog::choose(const QStringList &captions, int current)
{
    WindowListDialog dialog(captions, current);
    if (ModalShowing::showDialog(dialog) == ModalEnd::ProgramEnding ||
        dialog.result() != QDialog::Accepted) {
        return -1;
    }
    // Still -1 if captions was empty, as no row is current.
    return dialog.ui->WindowList->currentRow();
}
