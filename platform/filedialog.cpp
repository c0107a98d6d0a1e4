/*
 * Gets a file name from an installed responder or, without one, from a Qt dialog run in a nested
 * event loop. execute() returns true once a name is chosen and stored; on cancel the earlier name
 * stays.
 */
#include "filedialog.h"

#include "windowdisabler.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {
FileDialog::Responder &responder()
{
    static FileDialog::Responder theResponder;
    return theResponder;
}

// "Reminder Files|*.QKR" as a Qt name filter. File systems here tell case
// apart, so the pattern matches the extension in either case.
QString nameFilter(const QString &filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    const QString description = filter.left(bar);
    const QString pattern = filter.mid(bar + 1);
    QString patterns = pattern;
    // "Reminder Files|*.QKR" becomes "Reminder Files (*.QKR *.qkr)"; a pattern already in lower
    // case is not repeated.
    if (pattern.toLower() != pattern)
        patterns += QLatin1Char(' ') + pattern.toLower();
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}
} // namespace

FileDialog::FileDialog(FileDialogKind kind) : m_kind(kind) {}

void FileDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

bool FileDialog::execute()
{
    if (responder()) {
        const QString chosen = responder()(*this);
        if (chosen.isEmpty())
            return false;
        m_fileName = chosen;
        return true;
    }

    // Taken before the dialog becomes active. The pointer turns null if that window is destroyed
    // while the nested loop runs.
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QFileDialog dialog(nullptr, m_title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::ReadOnly, m_kind == FileDialogKind::Open);
    // An existing file is accepted without a question, so a true result does not mean the user
    // agreed to overwrite it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (m_kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (const QString filter = nameFilter(m_filter); !filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!m_fileName.isEmpty()) {
        const QFileInfo info(m_fileName);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }

    WindowDisabler disabler(&dialog);
    QEventLoop loop;
    // finished() is emitted on accept and on reject, so either ends the loop.
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
    // Enabled again before the activation below, so the focus arrives in a window that takes
    // input.
    disabler.release();
    if (previouslyActive)
        previouslyActive->activateWindow();

    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}
