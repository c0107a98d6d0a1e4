#pragma once

// A stand-in for the main window as reminder windows see it: a workspace to
// hold them, status panels that keep their texts, and a Save As command that
// records what it was asked to save and answers as the test tells it.

#include "reminders/reminderhost.h"

#include <QByteArray>
#include <QMap>
#include <QMdiArea>
#include <QString>

#include <memory>

// A top-level workspace, so that the reminder windows in it find it as
// their host, as they find the main window.
class FakeReminderHost final : public QMdiArea, public ReminderHost
{
public:
    FakeReminderHost();

    void setStatusPanelText(int panel, const QString &text) override;
    void adoptReminderWindow(TMDIChild *window) override;
    void SaveAs1Click() override;
    QString saveDialogFileName() const override { return m_dialogFileName; }

    // A new, empty reminder window shown in the workspace, as File > New does.
    TMDIChild *newReminderWindow();

    QMdiArea *area() { return this; }
    QString panel(int index) const { return m_panels.value(index); }

    // What the next Save As does: save under this name, keep the last name
    // (a cancelled dialog), or fail with an error.
    enum class SaveAnswer
    {
        Save,
        Cancel,
        Fail
    };
    void answerNextSave(SaveAnswer answer, const QString &fileName = QString());

    struct SaveCall
    {
        QByteArray message, time;
    };
    const QList<SaveCall> &saveCalls() const { return m_saveCalls; }

private:
    QMap<int, QString> m_panels;
    QList<SaveCall> m_saveCalls;
    SaveAnswer m_answer = SaveAnswer::Cancel;
    QString m_answerName;
    QString m_dialogFileName;
};
