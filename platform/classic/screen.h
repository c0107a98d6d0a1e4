#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class Form;
class QWidget;

// Keeps the record of the program's focused form and raises the
// active-form-change event. The record names a form (Form) or one of the
// program's dialogs (Dialog). A form is activated when the keyboard focus
// arrives in it while the record names another window or none. Other windows
// (message boxes, file dialogs) and other programs leave the record alone; a
// modal showing restores the record it found without a new activation.
class Screen : public QObject
{
    Q_OBJECT

public:
    Screen();
    ~Screen() override;

    static Screen *instance();

    // The form or dialog the record names, or none.
    QWidget *activeForm() const;

    // Looks again at where the focus is and updates the record.
    void update();
    // The window system has not given any window of the program the focus
    // (it may never): the form stands in for the focused window until one
    // gets it, and is activated now.
    void activateWithoutFocus(Form *form);

Q_SIGNALS:
    void activeFormChanged();

private:
    QWidget *focusedForm() const;
    // A form or dialog is going away: the record becomes none if it named it.
    void formDestroyed(QWidget *form);
    // The record as it is now, to put back later without an activation or
    // event (a modal showing, once it ends).
    std::function<void()> keepRecord();

    QPointer<QWidget> m_record;
    QPointer<Form> m_withoutFocus;
    // The modal level whose update is running (-1: none), and whether the
    // focus moved again while it ran.
    int m_updatingLevel = -1;
    // How many modal showings' nested loops run now: each is a level.
    int m_modalLevel = 0;
    bool m_changedMeanwhile = false;
};
