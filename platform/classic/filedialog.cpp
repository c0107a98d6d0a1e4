#include "classic/filedialog.h"

#include "classic/modalshowing.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// Process-wide: one stand-in answers every file dialog, installed by tests
// in place of the user.
FileDialog::Responder responder;

// "Reminder Files|*.QKR" as a Qt name filter. The dialog's listing ignores
// case, so *.QKR lists a.qkr too.
QString nameFilter(const QString &filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    // "Reminder Files|*.QKR" becomes "Reminder Files (*.QKR)". One arg() call takes both parts, so
    // a "%2" inside the description stays as it is.
    return QStringLiteral("%1 (%2)").arg(filter.left(bar), filter.mid(bar + 1));
}
} // namespace

FileDialog::FileDialog(FileDialogKind kind) : m_kind(kind)
{
}

void FileDialog::setResponder(Responder r)
{
    responder = std::move(r);
}

void FileDialog::setUp(QFileDialog &dialog) const
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Read-only stops the user from renaming, deleting or creating folders while opening.
    dialog.setOption(QFileDialog::ReadOnly, m_kind == FileDialogKind::Open);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (m_kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(m_existence == FileExistence::Required ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // An empty title keeps the dialog's own ("Open", "Save As").
    if (!m_title.isEmpty())
        dialog.setWindowTitle(m_title);
    if (const QString filter = nameFilter(m_filter); !filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!m_fileName.isEmpty()) {
        const QFileInfo info(m_fileName);
        // A name without a path resolves against the current directory.
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

bool FileDialog::execute()
{
    if (responder) {
        const QString chosen = responder(*this);
        if (chosen.isEmpty())
            return false;
        m_fileName = chosen;
        return true;
    }

    QFileDialog dialog;
    setUp(dialog);
    // The program's end counts as a cancel, whatever result the dialog holds.
    if (ModalShowing::showDialog(dialog) == ModalEnd::ProgramEnding)
        return false;
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}
