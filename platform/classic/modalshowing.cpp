#include "classic/modalshowing.h"

#include "classic/windowdisabler.h"
#include "core/exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {
// Process-wide: modal showing is one stack of nested loops for the whole
// program (one thread, one main window).
int modalDepth = 0;
// The program was told to end: nothing more is shown modally.
bool ending = false;
QPointer<QWidget> mainWindow;
// The nested loops running now, innermost last.
std::vector<QEventLoop *> loops;
// The windows shown modally now, innermost last.
std::vector<const QWidget *> shown;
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
    if (dialog.isVisible() || isShowing(&dialog))
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    if (ending)
        return ModalEnd::ProgramEnding;

    ModalShowing modal(&dialog);
    dialog.setResult(0);
    // Connected before the showing: a dialog may finish as it shows.
    const QMetaObject::Connection finished =
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&modal] { modal.quit(); });
    shown.push_back(&dialog);
    const auto leave = qScopeGuard([&dialog, finished] {
        QObject::disconnect(finished);
        std::erase(shown, &dialog);
    });
    dialog.showNormal();
    dialog.raise();
    dialog.activateWindow();
    // Ends when the dialog finishes, or when the program ends.
    const ModalEnd end = modal.exec();
    // No longer modal while the others come back.
    std::erase(shown, &dialog);
    modal.finish();
    return end;
}

bool ModalShowing::isShowing(const QWidget *window)
{
    return std::find(shown.cbegin(), shown.cend(), window) != shown.cend();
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
    if (!m_quitAsked && !ending) {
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
    return ending ? ModalEnd::ProgramEnding : ModalEnd::Closed;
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
