#pragma once

// The application object: title, the long-lived forms in their creation order,
// the message loop, message boxes, the default error report and the current
// hint. One exists for the whole run.

#include "classic/messagebox.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Form;
class QSessionManager;
class QWidget;
class Screen;
class HintTracker;

class Application : public QObject
{
    Q_OBJECT

public:
    Application();
    ~Application() override;
    Q_DISABLE_COPY_MOVE(Application)

    static Application *instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Creates a long-lived form or dialog and sets the reference to it. The
    // first form created is the main form. An error in the window's creation
    // handler is reported and the window still exists.
    template <class T> void createForm(T *&reference)
    {
        auto window = std::make_unique<T>();
        reference = window.get();
        adopt(std::move(window));
    }

    Form *mainForm() const { return m_mainForm; }

    // Shows the main form normally and runs the message loop until the main
    // form is closed. Returns the exit code.
    int run();
    // Ends the message loop (and every nested one).
    void terminate();
    // The program was told to end (tests run no message loop and look here).
    bool terminated() const { return m_terminated; }

    // A message box owned by the application; the program's other windows are
    // disabled while it is shown (see ModalShowing). Cancel when the program
    // was told to end while it was up.
    MessageBoxResult messageBox(const MessageBoxRequest &request);
    MessageBoxResult messageBox(const QString &text, const QString &caption);

    // The default error report: caption = title, message + ".", stop icon, OK.
    void showErrorReport(const QString &message);

    // Tests replace the real message box by a recorder.
    using MessageBoxHook = std::function<MessageBoxResult(const MessageBoxRequest &)>;
    void setMessageBoxHook(MessageBoxHook hook) { m_messageBoxHook = std::move(hook); }

    // The current hint (the long part of the hint under the pointer or of the
    // highlighted menu item).
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    HintTracker *hintTracker() const { return m_hintTracker.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void hintChanged();

private:
    void adopt(std::unique_ptr<QWidget> window);
    void onFormFreed(Form *form);
    void onCommitDataRequest(QSessionManager &manager);

    // The application font before this run's, put back at its end.
    QFont m_previousFont;
    QString m_title;
    QString m_hint;
    std::unique_ptr<Screen> m_screen;
    std::unique_ptr<HintTracker> m_hintTracker;
    std::vector<std::unique_ptr<QWidget>> m_forms;
    Form *m_mainForm = nullptr;
    bool m_running = false;
    bool m_terminated = false;
    MessageBoxHook m_messageBoxHook;
};
