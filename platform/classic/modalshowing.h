#pragma once

// The one way the program shows a window modally: its dialogs, message boxes,
// file dialogs and the window list all go through showDialog().
//
// - The window gets an owner (transient-for): the window that was active, or
//   the main form, so the window manager keeps it above the windows it
//   disables, also when one of them is mapped or raised after it.
// - The program's other visible windows are disabled (WindowDisabler) and
//   refuse the window manager's close requests meanwhile.
// - A nested loop runs (timers keep ticking) until quit() or until the
//   program is told to end; exec() says which.
// - Afterwards the disabled windows come back with their focused controls,
//   the focused-form record is put back without a new activation, and the
//   window that was active is activated again.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QEventLoop;
class WindowDisabler;

enum class ModalEnd
{
    Closed,
    ProgramEnding
};

class ModalShowing
{
public:
    // Shows a dialog modally until it finishes (QDialog::finished), then
    // hides it; nothing is shown once the program is ending. Throws
    // EInvalidOperation for a dialog that is visible or shown modally already.
    static ModalEnd showDialog(QDialog &dialog);
    // The window is being shown modally now.
    static bool isShowing(const QWidget *window);

    // How many modal showings are running their loops now.
    static int depth();

    // Told by the application: a new run, its main window (the owner of a
    // modal window when none was active), and the run's end, which ends
    // every nested loop.
    static void programStarts();
    static void setMainWindow(QWidget *mainWindow);
    static void programEnds();

    // What the keeper of the focused-form record is told of every showing:
    // the record is kept at its start and put back at its end, and its nested
    // loop is a level of its own (+1 as it starts, -1 as it ends).
    struct RecordKeeper
    {
        std::function<std::function<void()>()> keepRecord;
        std::function<void(int)> loopLevel;
    };
    static void setRecordKeeper(RecordKeeper keeper);

private:
    // Records the active window and the focused-form record, gives the window
    // its owner and disables the others. The caller shows the window.
    explicit ModalShowing(QWidget *window);
    // finish(), if not done yet.
    ~ModalShowing();
    ModalShowing(const ModalShowing &) = delete;
    ModalShowing &operator=(const ModalShowing &) = delete;

    // Runs the nested loop until quit() or until the program ends.
    ModalEnd exec();
    void quit();
    // Enables the other windows again, restores the record, hides the window
    // and activates the window that was active before.
    void finish();

    void setOwner();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_previouslyActive;
    // Puts the focused-form record back as it was.
    std::function<void()> m_restoreRecord;
    std::unique_ptr<WindowDisabler> m_disabler;
    QEventLoop *m_loop = nullptr;
    bool m_quitAsked = false;
    bool m_finished = false;
};
