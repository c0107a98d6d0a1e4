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

using namespace TimeField;

namespace {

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

bool isNavigation(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy);
    }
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

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent), m_separator(LocaleTimeSettings::current().timeSeparator)
{
    MaskEditAccessible::install();
    setMaxLength(Length);
    setAcceptDrops(false);
    m_display = assignedDisplay(QString(), m_separator);
    m_restorePoint = m_display;
    showDisplay(0);

    // Whatever changes the text around the editing commands (a base-class
    // call, an accessibility client) is taken as an assignment, so the
    // display keeps its ten positions.
    Dispatcher::connect(this, &QLineEdit::textChanged, this,
                        [this](const QString &text) { adoptForeignText(text); });
    LocaleTimeSettings::onChange(
        this, [this] { useSeparator(LocaleTimeSettings::current().timeSeparator); });
}

MaskEdit::~MaskEdit()
{
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
}

QString MaskEdit::invalidInputMessage()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

QString MaskEdit::reminderTimeText() const
{
    return yieldedText(m_display);
}

void MaskEdit::assignText(const QString &text)
{
    m_display = assignedDisplay(text, m_separator);
    m_restorePoint = m_display;
    setModified(false);
    showDisplay(0);
}

void MaskEdit::showDisplay(int cursor)
{
    // QLineEdit::setText clears the modified flag; the field keeps its own.
    const bool modified = isModified();
    QLineEdit::setText(m_display);
    setModified(modified);
    setCursorPosition(cursor);
}

void MaskEdit::edited(int cursor)
{
    setModified(true);
    showDisplay(cursor);
}

void MaskEdit::adoptForeignText(const QString &text)
{
    if (text == m_display)
        return;
    assignText(text);
}

void MaskEdit::useSeparator(QChar separator)
{
    if (separator == m_separator)
        return;
    m_separator = separator;
    for (QString *text : {&m_display, &m_restorePoint}) {
        (*text)[2] = separator;
        (*text)[5] = separator;
    }
    showDisplay(cursorPosition());
}

void MaskEdit::eraseSelection()
{
    const int start = selectionStart();
    const int end = start + selectionLength();
    for (int i = start; i < end && i < Length; ++i) {
        if (!isSeparatorPosition(i))
            m_display[i] = Unfilled;
    }
}

bool MaskEdit::eraseSelectedText()
{
    if (!hasSelectedText())
        return false;
    const int start = selectionStart();
    eraseSelection();
    edited(start);
    return true;
}

void MaskEdit::typeCharacter(QChar c)
{
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int position = dataPositionFrom(from);
    const QChar accepted = position < Length ? acceptedAt(position, c) : QChar();
    if (!accepted.isNull()) {
        if (hasSelectedText())
            eraseSelection();
        m_display[position] = accepted;
        edited(dataPositionFrom(position + 1));
        return;
    }
    if (c == m_separator && from <= 5) {
        setCursorPosition(from <= 2 ? 3 : 6);
        return;
    }
    QApplication::beep();
}

void MaskEdit::pasteText(const QString &text)
{
    eraseSelectedText();
    int cursor = cursorPosition();
    bool changed = false;
    bool dropped = false;
    for (const QChar c : text) {
        const int position = dataPositionFrom(cursor);
        if (c == m_separator && !(position < Length && !acceptedAt(position, c).isNull())) {
            // Already past it when the cursor stepped over a separator.
            if (cursor > 0 && isSeparatorPosition(cursor - 1))
                continue;
            if (cursor <= 5)
                cursor = cursor <= 2 ? 3 : 6;
            else
                dropped = true;
            continue;
        }
        if (position >= Length) {
            dropped = true;
            break;
        }
        QChar accepted = acceptedAt(position, c);
        if (c == QLatin1Char(' ') || c == Unfilled)
            accepted = Unfilled;
        if (accepted.isNull()) {
            dropped = true;
            continue;
        }
        m_display[position] = accepted;
        cursor = dataPositionFrom(position + 1);
        changed = true;
    }
    if (changed)
        edited(cursor);
    else
        setCursorPosition(cursor);
    if (dropped)
        QApplication::beep();
}

void MaskEdit::cut()
{
    if (!hasSelectedText())
        return;
    copy();
    eraseSelectedText();
}

void MaskEdit::paste()
{
    pasteText(QApplication::clipboard()->text());
}

void MaskEdit::deleteForward()
{
    if (eraseSelectedText())
        return;
    const int cursor = cursorPosition();
    if (cursor >= Length || isSeparatorPosition(cursor))
        return;
    m_display[cursor] = Unfilled;
    edited(cursor);
}

void MaskEdit::deleteBackward()
{
    if (eraseSelectedText())
        return;
    int position = cursorPosition() - 1;
    if (position >= 0 && isSeparatorPosition(position))
        --position;
    if (position < 0)
        return;
    m_display[position] = Unfilled;
    edited(position);
}

void MaskEdit::restore()
{
    m_display = m_restorePoint;
    setModified(false);
    // Back to the start, as when the field is entered: the check that failed
    // left the cursor on its first unfilled position, and a time typed from
    // there would land a field too far on.
    showDisplay(0);
}

int MaskEdit::firstUnfilledPosition() const
{
    // The first position may stay unfilled: " 9:30:00PM" is a time.
    for (int i = 1; i < Length; ++i) {
        if (isSeparatorPosition(i))
            continue;
        const QChar c = m_display.at(i);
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
    if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (isNavigation(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    } else if (event->key() == Qt::Key_Delete) {
        deleteForward();
    } else if (event->key() == Qt::Key_Backspace) {
        deleteBackward();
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
        for (const QChar c : event->text())
            typeCharacter(c);
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Undo would bypass the mask; Escape is the field's way back.
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text counts; a composition in progress is not typed yet.
    for (const QChar c : event->commitString())
        typeCharacter(c);
    event->accept();
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Only a visit counts: the focus coming back with its window (after a
    // message box, such as a failed check's report, another window or a menu)
    // is the same visit, and Escape must still abandon its changes.
    const Qt::FocusReason reason = event->reason();
    const bool sameVisit = reason == Qt::ActiveWindowFocusReason ||
                           reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    if (!m_retakingFocus && !sameVisit)
        m_restorePoint = m_display;
}

bool MaskEdit::checksWhenLeavingTo(const QWidget *next, Qt::FocusReason reason) const
{
    // Another window, a menu or a popup: the focus has not gone to another
    // control of this window.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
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
    swallowClicksUntilIdle();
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

void MaskEdit::swallowClicksUntilIdle()
{
    m_swallowPresses = true;
    updateClickFilter();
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

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // X11's middle-button paste goes through the mask too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        pasteText(QApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Our own menu: the standard one would edit around the mask.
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
    addItem(tr("Delete"), selected, [this] { deleteForward(); });
    menu->addSeparator();
    addItem(tr("Select All"), true, [this] { selectAll(); });
    menu->popup(event->globalPos());
}
