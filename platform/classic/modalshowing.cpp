/*
 * Runs one modal showing from start to finish: the constructor records the active window and
 * disables the others, exec() blocks in a nested loop, and finish() undoes the setup. Depth, the
 * ending flag and the list of running loops are shared by all showings, so programEnds() can stop
 * nested ones together.
 */
#include "classic/modalshowing.h"

#include "classic/windowdisabler.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QWindow>

#include <vector>

namespace {
int modalDepth = 0;
bool ending = false;
QPointer<QWidget> mainWindow;
// The nested loops running now, innermost last.
std::vector<QEventLoop *> loops;
ModalShowing::RecordKeeper recordKeeper;
} // namespace

void ModalShowing::setRecordKeeper(RecordKeeper keeper)
{
    recordKeeper = std::move(keeper);
}

void ModalShowing::programStarts()
{
    // The flag outlives a run, and while it is set exec() starts no loop, so a second run in the
    // same process needs it cleared.
    ending = false;
    mainWindow = nullptr;
}

void ModalShowing::setMainWindow(QWidget *window)
{
    mainWindow = window;
}

void ModalShowing::programEnds()
{
    // Set before the loops quit, so that each exec() finds it on return and reports ProgramEnding
    // instead of Closed.
    ending = true;
    // Without a running main loop (tests) the program's end does not end
    // nested loops by itself.
    for (QEventLoop *loop : loops)
        loop->quit();
}

ModalShowing::ModalShowing(QWidget *window) : m_window(window)
{
    m_previouslyActive = QApplication::activeWindow();
    if (recordKeeper.keepRecord)
        m_restoreRecord = recordKeeper.keepRecord();
    setOwner();
    m_disabler = std::make_unique<WindowDisabler>(window);
}

ModalShowing::~ModalShowing()
{
    finish();
}

int ModalShowing::depth()
{
    return modalDepth;
}

ModalEnd ModalShowing::showDialog(QDialog &dialog)
{
    if (programEnding())
        return ModalEnd::ProgramEnding;
    ModalShowing modal(&dialog);
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&modal] { modal.quit(); });
    dialog.show();
    dialog.activateWindow();
    const ModalEnd end = modal.exec();
    modal.finish();
    return end;
}

bool ModalShowing::programEnding()
{
    return ending;
}

void ModalShowing::setOwner()
{
    if (!m_window || m_window->parentWidget())
        return;
    QWidget *owner = m_previouslyActive;
    if (!owner || owner == m_window || !owner->isVisible())
        owner = mainWindow;
    if (!owner || owner == m_window || !owner->isVisible())
        return;
    // winId() forces the native window into being; before that windowHandle() can be null and
    // there would be nothing to attach the owner to.
    m_window->winId();
    owner->winId();
    if (QWindow *handle = m_window->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

ModalEnd ModalShowing::exec()
{
    // A quit() may arrive before this call, as when the window closes while being shown.
    // QEventLoop forgets a quit made before its exec(), so the loop would then run on with nothing
    // to end it.
    if (!m_quitAsked && !programEnding()) {
        QEventLoop loop;
        m_loop = &loop;
        loops.push_back(&loop);
        ++modalDepth;
        if (recordKeeper.loopLevel)
            recordKeeper.loopLevel(+1);
        loop.exec();
        if (recordKeeper.loopLevel)
            recordKeeper.loopLevel(-1);
        --modalDepth;
        std::erase(loops, &loop);
        m_loop = nullptr;
    }
    return programEnding() ? ModalEnd::ProgramEnding : ModalEnd::Closed;
}

void ModalShowing::quit()
{
    m_quitAsked = true;
    if (m_loop)
        m_loop->quit();
}

void ModalShowing::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The other windows are enabled before this one hides, so that the activation has an enabled
    // window to go to.
    m_disabler->release();
    // The record first, so the activation that follows is not a new one.
    if (m_restoreRecord)
        m_restoreRecord();
    if (m_window)
        m_window->hide();
    if (m_previouslyActive && m_previouslyActive->isVisible())
        m_previouslyActive->activateWindow();
}
