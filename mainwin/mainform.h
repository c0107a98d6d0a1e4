#pragma once

// The main window: the MDI frame that holds the reminder windows, with the
// menu bar, the tool bar, the four-panel status bar and the clock. Its life
// (creation, activation, close query, destruction) drives the whole run.

#include "classic/form.h"
#include "reminders/reminderhost.h"

#include <QList>
#include <QSize>
#include <memory>

namespace Ui {
class MainForm;
}

class QMdiSubWindow;
class Timer;
class TMDIChild;
class ReminderFileCommands;

class TMainForm final : public Form, public ReminderHost
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;
    Q_DISABLE_COPY_MOVE(TMainForm)

    // Life of the run.
    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    void FormDestroy();
    void DisplayHint();

    // Commands.
    void FileNewItemClick();
    void NewBtnClick();
    void FileOpenItemClick();
    void FileCloseItemClick();
    void FileExitItemClick();
    void SaveBtnClick();
    void WindowCascadeItemClick();
    void WindowTileItemClick();
    void WindowArrangeItemClick();
    void WindowMinimizeItemClick();
    void HelpAboutItemClick();
    void MainOptions1Click();
    void ShowME1Click();
    void H1Click();
    void N2Click();
    void Timer1Timer();
    void UpdateMenuItems();

    // The reminder windows in the platform's window order: most recently
    // focused first, a new one last.
    QList<TMDIChild *> reminderWindows() const;
    TMDIChild *activeReminderWindow() const;
    bool hasReminderWindows() const;

    Form *activeMdiChild() const override;

    // What reminder windows and the file commands need of the main window.
    void setStatusPanelText(int panel, const QString &text) override;
    void adoptReminderWindow(TMDIChild *window) override;
    // One of many windows opened at once, all but the last: adopted without
    // the activation, as if it had been activated and left. The last one is
    // adopted with adoptReminderWindow.
    void adoptInactiveReminderWindow(TMDIChild *window);
    void SaveAs1Click() override;
    QString saveDialogFileName() const override;

protected:
    void formActivate() override { FormActivate(); }
    void formCloseQuery(bool &canClose) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectCommands();
    void createWorkspaceKeys();
    void createStatusBar();
    void layoutExitButton();
    void fillWindowList();
    void moreWindowsClick();
    void subWindowActivated(QMdiSubWindow *frame);
    void reminderWindowGone(TMDIChild *window);
    // In the workspace, followed until it goes; not yet shown.
    QMdiSubWindow *addReminderFrame(TMDIChild *window);
    // The reminder windows' frames in creation order.
    QList<QMdiSubWindow *> openFrames() const;
    // Restored if minimised, then made the active reminder window.
    void showWindow(QMdiSubWindow *frame);
    static QList<QSize> sizesOf(const QList<QMdiSubWindow *> &frames);

    // The window list numbers this many reminder windows; the rest are a
    // "More Windows..." away.
    static constexpr int WindowListEntries = 9;

    std::unique_ptr<Ui::MainForm> ui;
    Timer *m_timer1;
    std::unique_ptr<ReminderFileCommands> m_files;
    // The platform's window order: the most recently focused first, a new
    // window last.
    QList<TMDIChild *> m_focusOrder;
    // The context of the handlers that follow the reminder windows (their
    // activation, their going) and read the lists above: ended first, so no
    // such handler outlives them, also for a window whose deletion is still
    // to come when this window goes.
    std::unique_ptr<QObject> m_windowsWatch = std::make_unique<QObject>();
    QMetaObject::Connection m_menuUpdates;
    bool m_commandLineOpened = false;
};

extern TMainForm *MainForm;
