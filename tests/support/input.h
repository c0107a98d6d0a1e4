#pragma once

// Keyboard and mouse input for widget tests, delivered the way the
// application delivers real input.

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace Input {

// A key press and release for a control (the focused one when none is
// named): a shortcut (an accelerator) is tried first, as the application does
// with a real key. True when the press was taken.
bool pressKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString &text = QString());
bool pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString &text = QString());

// Types plain characters; {Name} presses a named key: Home, End, Left, Right,
// ShiftRight, Del, BS, Esc, Enter, Tab, SelectAll, Cut, Paste, Undo.
void type(QWidget *to, const QString &script);
void type(const QString &script);

// A left click: the control takes the focus if it takes it on click, then
// gets the press and the release.
void click(QWidget *target);
// The pointer moved to a point of a control, no button down.
void moveTo(QWidget *target, QPoint at);
// A left click at a point of a control (its coordinates), without moving the
// focus first: the control's own press handling decides.
void clickAt(QWidget *target, QPoint at);
// A left double click there: press, release, double click, release.
void doubleClickAt(QWidget *target, QPoint at);
// The pointer comes to `from`, the left button is pressed there, the mouse
// moved to `to` and released there.
void drag(QWidget *target, QPoint from, QPoint to);
// Makes a top-level window the active one.
void activate(QWidget *window);

} // namespace Input
