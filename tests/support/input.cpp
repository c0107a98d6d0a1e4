/*
 * Input is made up as Qt events and sent straight to the widget, so handlers have run when a call
 * returns. Keys go through pressKey, which lets the shortcut map try them first; type turns a
 * script into a series of such presses. Mouse functions build the events a real button or move
 * would cause, with matching local and global positions. The real pointer stays where it is.
 */
#include "input.h"

#include "appfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

// The application's own path for a key press: the shortcut map sees it before
// the focused control does (exported by the GUI library for test drivers).
bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString &text, bool autorep, ushort count);

namespace Input {

bool pressKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (!to) {
        ADD_FAILURE() << "no control has the focus";
        return false;
    }
    // A shortcut that takes the key ends it here: the control gets neither press nor release.
    if (qt_sendShortcutOverrideEvent(to, 0, key, modifiers, text, false, 1))
        return true;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
    // An ignored key press is passed on to the parents up to the window, so false means that none
    // of them took it.
    return press.isAccepted();
}

bool pressKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Without a focused control this passes null, which the other overload reports as a test
    // failure.
    return pressKey(QApplication::focusWidget(), key, modifiers, text);
}

namespace {

// Each key goes to the control `target` names at that moment.
template <class Target> void typeInto(Target target, const QString &script)
{
    struct Named
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    static const Named named[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier},           {"End", Qt::Key_End, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},           {"Right", Qt::Key_Right, Qt::NoModifier},
        {"ShiftRight", Qt::Key_Right, Qt::ShiftModifier}, {"Del", Qt::Key_Delete, Qt::NoModifier},
        {"BS", Qt::Key_Backspace, Qt::NoModifier},        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Enter", Qt::Key_Return, Qt::NoModifier},        {"Tab", Qt::Key_Tab, Qt::NoModifier},
        {"SelectAll", Qt::Key_A, Qt::ControlModifier},    {"Cut", Qt::Key_X, Qt::ControlModifier},
        {"Paste", Qt::Key_V, Qt::ControlModifier},        {"Undo", Qt::Key_Z, Qt::ControlModifier},
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = script.indexOf(QLatin1Char('}'), i);
            // For "{Tab}" at 0 the closing brace is at 4, the name is the 3 characters from 1, and
            // the loop goes on at 5. An opening brace starts a name wherever it stands, so it
            // cannot be typed as a character.
            const QString name = script.mid(i + 1, close - i - 1);
            const Named *found = nullptr;
            for (const Named &n : named) {
                if (name == QLatin1String(n.name))
                    found = &n;
            }
            if (!found) {
                // The rest of the script is not typed, as it would work on a wrong state.
                ADD_FAILURE() << "unknown key " << name.toStdString();
                return;
            }
            pressKey(target(), found->key, found->modifiers);
            i = close;
            continue;
        }
        const bool ascii = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        // Qt's key codes for printable ASCII are the upper-case characters: "a" is sent as Key_A
        // (0x41) with the text "a", and "A" has the same code with Shift. A character such as "é"
        // has no code here and counts by its text alone. Signs such as "!" come without Shift.
        const int key = ascii ? c.toUpper().unicode() : int(Qt::Key_unknown);
        pressKey(target(), key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

} // namespace

void type(QWidget *to, const QString &script)
{
    typeInto([to] { return to; }, script);
}

void type(const QString &script)
{
    // The focus may move while typing (Tab).
    typeInto([] { return QApplication::focusWidget(); }, script);
}

void click(QWidget *target)
{
    // StrongFocus and WheelFocus contain the ClickFocus bit, so they pass as well. The focus moves
    // before the press, so handlers of the focus change run first.
    if (target->focusPolicy() & Qt::ClickFocus)
        target->setFocus(Qt::MouseFocusReason);
    const QPointF pos = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The button that caused the event is still named, but it is no longer among those held down.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const QPointF pos(at);
    // A move is caused by no button; one held during it shows only in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void moveTo(QWidget *target, QPoint at)
{
    sendMouse(target, QEvent::MouseMove, at, Qt::NoButton);
}

void clickAt(QWidget *target, QPoint at)
{
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void doubleClickAt(QWidget *target, QPoint at)
{
    clickAt(target, at);
    // Qt sends the double click in place of the second press, so no further press comes before it.
    sendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void drag(QWidget *target, QPoint from, QPoint to)
{
    // The global position is taken where the press was: the target moves
    // under the mouse.
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // With the target at (100, 50) on the screen, a move to (25, 5) reports (125, 55) even if
        // an earlier event has shifted the target. The local position is not adjusted for such a
        // shift.
        QMouseEvent event(type, QPointF(at), QPointF(origin + at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A stop halfway gives the handler two moves with the button down, as a real drag comes in
    // steps.
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    // activateWindow only asks the window system, which may answer late or not at all; this makes
    // Qt treat the window as active at once.
    QApplication::setActiveWindow(window);
    AppFixture::processEvents();
}

} // namespace Input
