#include "app/firstactivationfallback.h"

#include "classic/form.h"
#include "classic/modalshowing.h"
#include "classic/screen.h"

#include <QEvent>

FirstActivationFallback::FirstActivationFallback(Form *mainForm) : m_mainForm(mainForm)
{
    m_wait.setInterval(PatienceMs);
    m_wait.setOnTimer([this] { waitedEnough(); });
    if (m_mainForm)
        m_mainForm->installEventFilter(this);
}

bool FirstActivationFallback::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == m_mainForm) {
        m_mainForm->removeEventFilter(this);
        m_wait.setEnabled(true);
    }
    return false;
}

void FirstActivationFallback::waitedEnough()
{
    Screen *screen = Screen::instance();
    // A window of the program has had the focus: the activations run as ever.
    if (!m_mainForm || !screen || screen->activeForm()) {
        m_wait.setEnabled(false);
        return;
    }
    // Not under a message box (an error report at start): the next tick.
    if (ModalShowing::depth() > 0)
        return;
    m_wait.setEnabled(false);
    screen->activateWithoutFocus(m_mainForm);
}
