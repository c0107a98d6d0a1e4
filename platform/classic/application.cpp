#include "classic/application.h"

#include "classic/dispatcher.h"
#include "classic/form.h"
#include "classic/formaccessible.h"
#include "classic/hinttracker.h"
#include "classic/messageboxdialog.h"
#include "classic/modalshowing.h"
#include "classic/screen.h"
#include "classic/sessionshutdown.h"
#include "look/classicfonts.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>

namespace {
// Process-wide: the one application object of the run, which handlers
// anywhere reach.
Application *theApplication = nullptr;
} // namespace

Application::Application() : m_previousFont(QApplication::font())
{
    theApplication = this;
    // Every window, menu and box in the classic interface font, mapped: the
    // forms' layouts name it anyway, so the run needs one font engine where
    // the desktop's default font would make a second.
    QApplication::setFont(ClassicFonts::interfaceFont());
    ModalShowing::programStarts();
    // The program ends when its main window closes, not when its last
    // visible window does (the notice may be the last one showing).
    QApplication::setQuitOnLastWindowClosed(false);
    m_screen = std::make_unique<Screen>();
    m_hintTracker = std::make_unique<HintTracker>([this](const QString &hint) { setHint(hint); });
    FormAccessible::install();
    Dispatcher::setReport([this](const QString &message) { showErrorReport(message); });
    auto *guiApp = qGuiApp;
    Dispatcher::connect(guiApp, &QGuiApplication::commitDataRequest, this,
                        [this](QSessionManager &manager) { onCommitDataRequest(manager); });
    guiApp->installEventFilter(this);
}

Application::~Application()
{
    // Reverse order of creation; the main form last.
    while (!m_forms.empty())
        m_forms.pop_back();
    Dispatcher::setReport({});
    m_hintTracker.reset();
    m_screen.reset();
    QApplication::setFont(m_previousFont);
    if (theApplication == this)
        theApplication = nullptr;
}

Application *Application::instance()
{
    return theApplication;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
    // The name the desktop knows the program by. Not the display name: Qt
    // would append it to every other window's caption.
    QCoreApplication::setApplicationName(title);
}

void Application::adopt(std::unique_ptr<QWidget> window)
{
    // A dialog only lives as long as the run; a form can end itself ("free").
    if (auto *form = qobject_cast<Form *>(window.get())) {
        form->setOwnedByApplication();
        Dispatcher::connect(form, &Form::freed, this, [this, form] { onFormFreed(form); });
        if (!m_mainForm) {
            m_mainForm = form;
            ModalShowing::setMainWindow(form);
        }
    }
    m_forms.push_back(std::move(window));
}

void Application::onFormFreed(Form *form)
{
    if (form == m_mainForm)
        terminate();
    else
        form->hide();
}

int Application::run()
{
    if (!m_mainForm)
        return 0;
    m_mainForm->showNormal();
    m_mainForm->activateWindow();
    m_running = true;
    const int code = m_terminated ? 0 : QApplication::exec();
    m_running = false;
    return code;
}

void Application::terminate()
{
    m_terminated = true;
    // Every modal loop ends.
    ModalShowing::programEnds();
    // Without a running loop (tests) there is nothing to end; exiting anyway
    // would make every later loop return at once.
    if (m_running)
        QCoreApplication::exit(0);
}

MessageBoxResult Application::messageBox(const MessageBoxRequest &request)
{
    if (m_messageBoxHook)
        return m_messageBoxHook(request);

    MessageBoxDialog box(request);
    // Told to end meanwhile: no button was chosen.
    return ModalShowing::showDialog(box) == ModalEnd::ProgramEnding ? MessageBoxResult::Cancel
                                                                    : MessageBoxResult::Ok;
}

MessageBoxResult Application::messageBox(const QString &text, const QString &caption)
{
    return messageBox(
        MessageBoxRequest{text, caption, MessageBoxButtons::Ok, MessageBoxIcon::None});
}

void Application::showErrorReport(const QString &message)
{
    messageBox(MessageBoxRequest{message + QLatin1Char('.'), m_title, MessageBoxButtons::Ok,
                                 MessageBoxIcon::Stop});
}

void Application::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    Q_EMIT hintChanged();
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop session tells the program to end (after the save that
    // ended the session): it ends, without closing each window and so asking
    // the close query again.
    if (watched == qApp && event->type() == QEvent::Quit) {
        terminate();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Application::onCommitDataRequest(QSessionManager &manager)
{
    // A save that does not end the session is no end of the program: it goes
    // on, and shows nothing. Where the session ends, the close query runs as
    // at any end (its answer is always yes), but its farewell box only when
    // the session manager lets the program ask the user; the program then
    // ends with the session.
    if (!m_mainForm)
        return;
    if (SessionShutdown::watching() && !SessionShutdown::inProgress())
        return;
    if (!manager.allowsInteraction())
        return;
    m_mainForm->closeQuery();
    manager.release();
}
