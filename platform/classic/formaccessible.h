#pragma once

// How a window of the program reads to screen readers. Qt reads every main
// window as a plain frame: a form with a dialog frame (the notice) must read
// as a dialog. A dialog reads as modal while it is shown modally, so that a
// screen reader tells the user the rest of the program waits for it (Qt only
// knows its own modality, which the program does not use).

#include <QAccessibleWidget>

class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget *window, QAccessible::Role role = QAccessible::Dialog);

    QAccessible::State state() const override;

    // Makes Qt build this interface for every form with a dialog frame and
    // every dialog. Once per run is enough; later calls do nothing.
    static void install();
};
