#include "classic/screen.h"

#include "classic/dialog.h"
#include "classic/dispatcher.h"
#include "classic/form.h"
#include "classic/modalshowing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
// Process-wide: the one screen object of the run, which handlers anywhere reach.
Screen *theScreen = nullptr;
} // namespace

Screen::Screen()
{
    theScreen = this;
    auto *app = qApp;
    Dispatcher::connect(app, &QApplication::focusChanged, this, [this] { update(); });
    Dispatcher::connect(app, &QGuiApplication::focusWindowChanged, this, [this] { update(); });
    FormTraits::setOnDestroying([this](QWidget *form) { formDestroyed(form); });
    ModalShowing::setRecordKeeper({.keepRecord = [this] { return keepRecord(); },
                                   .loopLevel = [this](int step) { m_modalLevel += step; }});
}

Screen::~Screen()
{
    if (theScreen != this)
        return;
    theScreen = nullptr;
    FormTraits::setOnDestroying({});
    ModalShowing::setRecordKeeper({});
}

Screen *Screen::instance()
{
    return theScreen;
}

QWidget *Screen::activeForm() const
{
    return m_record;
}

QWidget *Screen::focusedForm() const
{
    QWidget *window = QApplication::activeWindow();
    if (auto *dialog = qobject_cast<Dialog *>(window))
        return dialog->isDestroying() ? nullptr : dialog;
    auto *form = window ? qobject_cast<Form *>(window) : m_withoutFocus.data();
    // A form on its way out is activated no more, nor are the windows in it:
    // their handlers would run in a window half destroyed.
    if (!form || form->isDestroying())
        return nullptr;
    // Focus given to an MDI frame goes on to its active child.
    if (Form *child = form->activeMdiChild(); child && !child->isDestroying())
        return child;
    return form;
}

void Screen::update()
{
    // A change met while an earlier one is still being handled at this level
    // (the first activation opening a reminder window) is handled right after
    // it, never dropped. A modal showing's loop is a level of its own: the
    // dialog it shows is activated at once.
    const int level = m_modalLevel;
    if (m_updatingLevel == level) {
        m_changedMeanwhile = true;
        return;
    }
    if (QApplication::activeWindow())
        m_withoutFocus = nullptr;
    const int outerLevel = m_updatingLevel;
    const bool outerChanged = m_changedMeanwhile;
    m_updatingLevel = level;
    do {
        m_changedMeanwhile = false;
        QWidget *window = focusedForm();
        if (!window || window == m_record)
            continue;
        m_record = window;
        Q_EMIT activeFormChanged();
        // Dialogs have no activation handler.
        if (auto *form = qobject_cast<Form *>(window); form && m_record == window)
            form->activateEvent();
    } while (m_changedMeanwhile);
    m_updatingLevel = outerLevel;
    m_changedMeanwhile = outerChanged;
}

void Screen::activateWithoutFocus(Form *form)
{
    m_withoutFocus = form;
    update();
}

std::function<void()> Screen::keepRecord()
{
    return [screen = QPointer<Screen>(this), kept = m_record] {
        if (screen)
            screen->m_record = kept;
    };
}

void Screen::formDestroyed(QWidget *form)
{
    if (m_record.data() != form)
        return;
    m_record = nullptr;
    // After the form has left every list, so listeners count what remains.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT activeFormChanged();
        update();
    });
}
