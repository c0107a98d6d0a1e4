#pragma once

// How a form reads to screen readers. Qt reads every main window as a plain
// frame; a form with a dialog frame (the About box, the Options dialog) must
// read as a dialog, and as modal while it is shown modally, so that a screen
// reader tells the user the rest of the program waits for it.

#include <QAccessibleWidget>

class Form;

class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(Form *form, QAccessible::Role role = QAccessible::Dialog);

    QAccessible::State state() const override;

    // Makes Qt build this interface for every form with a dialog frame. Once
    // per run is enough; later calls do nothing.
    static void install();

protected:
    Form *form() const;
};
