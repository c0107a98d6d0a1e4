#include "reminders/maskedit.h"

#include "classic/dispatcher.h"
#include "core/exceptions.h"
#include "core/localetimesettings.h"
#include "core/timefield.h"
#include "reminders/maskeditaccessible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

using namespace TimeField;

namespace {

QString invalidInputMessage()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

// The first data position at or after `index` (Length when there is none).
int dataPositionFrom(int index)
{
    while (index < Length && isSeparatorPosition(index))
        ++index;
    return index;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The character that `position` takes for `c`, or a null QChar when it takes
// none.
QChar acceptedAt(int position, QChar c)
{
    if (isDigitPosition(position) && isAsciiDigit(c))
        return c;
    if (isLetterPosition(position) && c.isLetter())
        return c.toUpper();
    return QChar();
}

// The window whose controls the field check guards: the top-level window, or
// the form inside an MDI child's frame.
const QWidget *formOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

// The mask that holds `display` as it stands. Every data position is
// optional to Qt: an assigned text may leave any of them unfilled, and Qt
// would carry a blank at a required position on to the next optional one.
// A position that an assignment filled with what typing could not put there
// takes any character, so the text stays where it was put; what the user
// types is checked against the position before it reaches the mask.
QString maskFor(const QString &display, QChar separator)
{
    QString mask;
    for (int i = 0; i < Length; ++i) {
        if (isSeparatorPosition(i)) {
            // Escaped, so that any separator stands for itself.
            mask += QLatin1Char('\\');
            mask += separator;
        } else if (display.at(i) != Unfilled && acceptedAt(i, display.at(i)) != display.at(i)) {
            mask += QLatin1Char('x');
        } else {
            mask += isDigitPosition(i) ? QLatin1Char('0') : QLatin1Char('a');
        }
    }
    return mask + QLatin1Char(';') + Unfilled;
}

// Text the keyboard typed, not a shortcut. Ctrl+Alt is how some keyboards
// give their third level.
bool isTyping(const QKeyEvent *event)
{
    if (event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    if (mods & Qt::MetaModifier)
        return false;
    return control == alt;
}

// The focus coming back from, or going to, another window, a menu or a
// popup: no move between controls of the field's own window.
bool isOtherWindowFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent), m_separator(LocaleTimeSettings::current().timeSeparator)
{
    MaskEditAccessible::install();
    setAcceptDrops(false);
    assignText(QString());
    LocaleTimeSettings::onChange(
        this, [this] { useSeparator(LocaleTimeSettings::current().timeSeparator); });
}

MaskEdit::~MaskEdit()
{
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
}

QString MaskEdit::reminderTimeText() const
{
    return yieldedText(displayText());
}

void MaskEdit::assignText(const QString &text)
{
    showDisplay(assignedDisplay(text, m_separator));
    m_restorePoint = displayText();
}

void MaskEdit::showDisplay(const QString &display)
{
    // Qt's mask holds printable characters only: a control character that a
    // file put into the time shows as a blank, which it would look like
    // anyway.
    QString shown = display;
    for (int i = 0; i < Length; ++i) {
        if (!isSeparatorPosition(i) && !shown.at(i).isPrint())
            shown[i] = Unfilled;
    }
    const QString mask = maskFor(shown, m_separator);
    if (mask != inputMask())
        setInputMask(mask);
    // Clears the modified flag, as an assignment and Escape do.
    QLineEdit::setText(shown);
    placeCursor(0);
}

void MaskEdit::placeCursor(int position)
{
    // setCursorPosition() would step off a separator; a selection of nothing
    // puts the cursor exactly there.
    setSelection(position, 0);
}

void MaskEdit::useSeparator(QChar separator)
{
    if (separator == m_separator)
        return;
    m_separator = separator;
    QString display = displayText();
    for (QString *text : {&display, &m_restorePoint}) {
        (*text)[2] = separator;
        (*text)[5] = separator;
    }
    const bool modified = isModified();
    const int cursor = cursorPosition();
    showDisplay(display);
    setModified(modified);
    placeCursor(cursor);
}

bool MaskEdit::typeCharacter(QChar c)
{
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int position = dataPositionFrom(from);
    const QChar accepted = position < Length ? acceptedAt(position, c) : QChar();
    if (!accepted.isNull()) {
        // The mask overwrites, after emptying a selection, and steps over
        // the separators.
        insert(QString(accepted));
        return true;
    }
    // Qt's mask would put the character at the next position that takes
    // it, and takes a separator typed just after one as typed already.
    if (c == m_separator && from <= 5) {
        placeCursor(from <= 2 ? 3 : 6);
        return true;
    }
    return false;
}

void MaskEdit::type(const QString &text)
{
    bool refused = false;
    for (const QChar c : text)
        refused |= !typeCharacter(c);
    if (refused)
        QApplication::beep();
}

void MaskEdit::moveCursorBy(int step, bool extend)
{
    // Qt's mask moves the cursor over a separator; here it stops on it, so
    // that an arrow key is one position.
    if (!extend && hasSelectedText()) {
        placeCursor(step > 0 ? selectionEnd() : selectionStart());
        return;
    }
    const int cursor = cursorPosition();
    const int target = std::clamp(cursor + step, 0, Length);
    if (!extend) {
        placeCursor(target);
        return;
    }
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    setSelection(anchor, target - anchor);
}

void MaskEdit::paste(QClipboard::Mode mode)
{
    const QString text = QApplication::clipboard()->text(mode);
    if (hasSelectedText())
        del();
    bool refused = false;
    for (const QChar c : text) {
        const int cursor = cursorPosition();
        // Already past it when the cursor stepped over a separator.
        if (c == m_separator && cursor > 0 && isSeparatorPosition(cursor - 1))
            continue;
        if (c == QLatin1Char(' ') || c == Unfilled) {
            const int position = dataPositionFrom(cursor);
            refused |= position >= Length;
            if (position < Length) {
                placeCursor(position);
                insert(QString(Unfilled));
            }
            continue;
        }
        refused |= !typeCharacter(c);
    }
    if (refused)
        QApplication::beep();
}

void MaskEdit::restore()
{
    // Back to the start, as when the field is entered: the check that failed
    // left the cursor on its first unfilled position, and a time typed from
    // there would land a field too far on.
    showDisplay(m_restorePoint);
}

int MaskEdit::firstUnfilledPosition() const
{
    // The first position may stay unfilled: " 9:30:00PM" is a time.
    const QString display = displayText();
    for (int i = 1; i < Length; ++i) {
        if (isSeparatorPosition(i))
            continue;
        const QChar c = display.at(i);
        if (c == Unfilled || c == QLatin1Char(' '))
            return i;
    }
    return -1;
}

void MaskEdit::retakeFocus()
{
    // Coming back after a failed check is no new visit: the restore point
    // stays where the user first entered.
    m_retakingFocus = true;
    setFocus(Qt::OtherFocusReason);
    m_retakingFocus = false;
}

bool MaskEdit::refuseIfIncomplete()
{
    if (!isModified())
        return false;
    const int position = firstUnfilledPosition();
    if (position < 0)
        return false;
    QApplication::beep();
    if (!hasFocus())
        retakeFocus();
    setCursorPosition(position);
    return true;
}

void MaskEdit::validateEdit()
{
    if (refuseIfIncomplete())
        throw EEditError(invalidInputMessage());
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::MoveToNextChar) ||
               event->matches(QKeySequence::SelectNextChar)) {
        moveCursorBy(1, event->matches(QKeySequence::SelectNextChar));
    } else if (event->matches(QKeySequence::MoveToPreviousChar) ||
               event->matches(QKeySequence::SelectPreviousChar)) {
        moveCursorBy(-1, event->matches(QKeySequence::SelectPreviousChar));
    } else if (event->matches(QKeySequence::Delete) && !hasSelectedText() &&
               isSeparatorPosition(cursorPosition())) {
        // The separator stays, and nothing was edited.
    } else if (event->key() == Qt::Key_Escape) {
        if (!isModified()) {
            event->ignore(); // a dialog's Cancel may want it
            return;
        }
        restore();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!Dispatcher::run([this] { validateEdit(); }))
            return;
        Q_EMIT returnPressed();
        event->ignore(); // on to a default button
        return;
    } else if (isTyping(event)) {
        type(event->text());
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Undo would bypass the typing rules; Escape is the field's way back.
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        // A shortcut's letter: Qt would type it past the typing rules.
        event->ignore();
        return;
    } else {
        // Home, End, Backspace, Delete, selecting, copying and cutting keep
        // the mask as they are.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text counts; a composition in progress is not typed yet.
    type(event->commitString());
    event->accept();
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Only a visit counts: the focus coming back with its window (after a
    // message box, such as a failed check's report, another window or a menu)
    // is the same visit, and Escape must still abandon its changes.
    const Qt::FocusReason reason = event->reason();
    if (!m_retakingFocus && !isOtherWindowFocus(reason))
        m_restorePoint = displayText();
    // Tabbing in selects the whole time, as in any edit; Qt's mask would
    // only put the cursor on the first position.
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    if (byKeyboard && !hasSelectedText())
        selectAll();
}

bool MaskEdit::checksWhenLeavingTo(const QWidget *next, Qt::FocusReason reason) const
{
    if (isOtherWindowFocus(reason))
        return false;
    if (!next || next == this || !isVisible() || !isEnabled())
        return false;
    return formOf(next) == formOf(this);
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    QWidget *next = QApplication::focusWidget();
    if (!checksWhenLeavingTo(next, event->reason()))
        return;
    // A button's accelerator clicks it without leaving the field, so nothing
    // is checked; the focus stays here.
    if (event->reason() == Qt::ShortcutFocusReason && qobject_cast<QAbstractButton *>(next)) {
        retakeFocus();
        return;
    }
    if (!refuseIfIncomplete())
        return;
    // The click that moved the focus is still on its way to its control.
    m_swallowPresses = true;
    updateClickFilter();
    // Reported once the focus change has unwound, not from inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_swallowPresses = false;
            updateClickFilter();
            Dispatcher::run([] { throw EEditError(invalidInputMessage()); });
        },
        Qt::QueuedConnection);
}

void MaskEdit::updateClickFilter()
{
    const bool wanted = m_swallowPresses || m_swallowRelease;
    if (wanted == m_filterInstalled)
        return;
    if (wanted)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_filterInstalled = wanted;
}

bool MaskEdit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || widget == this || formOf(widget) != formOf(this))
        return false;
    bool swallow = false;
    if (type == QEvent::MouseButtonRelease) {
        swallow = m_swallowRelease;
        m_swallowRelease = false;
    } else {
        // A press after the refused one is a new click of its own.
        swallow = m_swallowPresses;
        m_swallowRelease = swallow;
    }
    updateClickFilter();
    return swallow;
}

void MaskEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // A click puts the cursor where it lands, a separator too: Qt's mask
    // would move it to a neighbour, the one on the side it came from.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        !hasSelectedText())
        placeCursor(cursorPositionAt(event->position().toPoint()));
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // X11's middle-button paste goes through the mask too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        placeCursor(cursorPositionAt(event->position().toPoint()));
        paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Our own menu: the standard one's Paste and Undo would get past the
    // typing rules.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selected = hasSelectedText();
    const auto addItem = [this, menu](const QString &text, bool enabled, auto command) {
        QAction *item = menu->addAction(text);
        item->setEnabled(enabled);
        Dispatcher::connect(item, &QAction::triggered, this, command);
    };
    addItem(tr("Cu&t"), selected, [this] { cut(); });
    addItem(tr("&Copy"), selected, [this] { copy(); });
    addItem(tr("&Paste"), !QApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    addItem(tr("Delete"), selected, [this] { del(); });
    menu->addSeparator();
    addItem(tr("Select All"), true, [this] { selectAll(); });
    menu->popup(event->globalPos());
}
