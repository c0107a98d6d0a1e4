#pragma once

// An open or save file dialog as a component of a form: it keeps its last file
// name between uses within the run. The file name is typed in a plain edit
// field (the program's own dialog, not the desktop's).

#include <QString>

#include <functional>

class QFileDialog;

enum class FileDialogKind
{
    Open,
    Save
};
// Whether an open dialog accepts only an existing file or any name typed.
enum class FileExistence
{
    Required,
    NotRequired
};

class FileDialog
{
public:
    explicit FileDialog(FileDialogKind kind);

    // Empty title: the dialog's default one.
    void setTitle(const QString &title) { m_title = title; }
    // The classic filter: "description|pattern" (one entry).
    void setFilter(const QString &filter) { m_filter = filter; }

    void setFileExistence(FileExistence existence) { m_existence = existence; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Shows the dialog modally; true when the user picked a name, which is
    // then the dialog's file name. An open dialog accepts only an existing
    // file unless its file existence says otherwise; a save dialog replaces
    // an existing one without asking.
    bool execute();

    // Prepares a dialog as execute() shows it: title, filter, modes, and the
    // proposed name. Tests look at it without showing it.
    void setUp(QFileDialog &dialog) const;

    // Tests answer dialogs without showing them: return the chosen name, or
    // an empty text to cancel.
    using Responder = std::function<QString(const FileDialog &)>;
    static void setResponder(Responder responder);

private:
    FileDialogKind m_kind;
    FileExistence m_existence = FileExistence::Required;
    QString m_title;
    QString m_filter;
    QString m_fileName;
};
