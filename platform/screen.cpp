/*
 * Turns Qt's focus signals into changes of the active form. update() compares the focused form
 * with the one on record and, when they differ, records it, emits activeFormChanged and then calls
 * its activateEvent. restoreRecord() changes the record silently, while formDestroyed() clears it
 * at once and tells listeners later.
 */
#include "screen.h"

#include "dispatcher.h"
#include "form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
Screen *theScreen = nullptr;
} // namespace

Screen::Screen()
{
    theScreen = this;
    auto *app = qApp;
    connect(app, &QApplication::focusChanged, this, [this] { update(); });
    connect(app, &QGuiApplication::focusWindowChanged, this, [this] { update(); });
}

Screen::~Screen()
{
    if (theScreen == this)
        theScreen = nullptr;
}

Screen *Screen::instance()
{
    return theScreen;
}

Form *Screen::focusedForm() const
{
    QWidget *window = QApplication::activeWindow();
    auto *form = qobject_cast<Form *>(window);
    if (!form)
        return nullptr;
    // Focus given to an MDI frame goes on to its active child.
    if (Form *child = form->activeMdiChild())
        return child;
    return form;
}

void Screen::update()
{
    if (m_updating)
        return;
    Form *form = focusedForm();
    // With no form focused the record stays, so coming back to the same form raises nothing.
    if (!form || form == m_record)
        return;
    m_updating = true;
    m_record = form;
    Q_EMIT activeFormChanged();
    // A listener may have changed the record through restoreRecord() or formDestroyed(); this form
    // is then not activated.
    if (m_record == form)
        form->activateEvent();
    m_updating = false;
}

void Screen::restoreRecord(Form *form)
{
    m_record = form;
}

void Screen::formDestroyed(Form *form)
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
