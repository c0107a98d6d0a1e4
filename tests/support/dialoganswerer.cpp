/*
 * An event filter on the whole application notices each dialog window as it shows and queues the
 * answer with a zero timer. answer then notes caption and text and either runs the function the
 * test set or presses the key. The program's own Dialog windows and dialogs embedded in another
 * widget pass by untouched.
 */
#include "dialoganswerer.h"

#include "classic/dialog.h"
#include "input.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

DialogAnswerer::DialogAnswerer(int key) : m_key(key)
{
    qApp->installEventFilter(this);
}

DialogAnswerer::~DialogAnswerer()
{
    qApp->removeEventFilter(this);
}

bool DialogAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow() && !qobject_cast<Dialog *>(dialog)) {
            // The window may be closed or deleted before the timer fires; the guarded pointer is
            // null then.
            QPointer<QWidget> window = dialog;
            // Posted now, so the window's own nested loop delivers it.
            QTimer::singleShot(0, this, [this, window] {
                if (window && window->isVisible())
                    answer(window);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void DialogAnswerer::answer(QWidget *window)
{
    // Both lists grow by one for each window, so equal indexes belong together, and they are
    // filled first because the answer may close the window.
    m_captions.append(window->windowTitle());
    auto *box = qobject_cast<QMessageBox *>(window);
    m_texts.append(box ? box->text() : QString());
    if (m_answer) {
        m_answer(window);
        return;
    }
    // To the control that has the window's focus, as the key would go.
    QWidget *focus = window->focusWidget();
    Input::pressKey(focus ? focus : window, m_key);
}
