/*
 * Gives assistive technology a view of MaskEdit as editable text. The factory is handed to Qt once
 * and builds an interface object for a matching widget; that object holds no text of its own and
 * asks the field on each call. Reads go through shownText(), so unfilled positions come out as
 * spaces, while geometry uses the display as drawn. Every text write ends in the field's
 * setText(), with partial edits first turned into a whole new text by replaceText().
 */
#include "reminders/maskeditaccessible.h"

#include "reminders/maskedit.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

QAccessibleInterface *maskEditAccessible(const QString &className, QObject *object)
{
    // A null result tells Qt that this factory does not serve the class, so it goes on looking
    // elsewhere.
    if (className != QLatin1String("MaskEdit"))
        return nullptr;
    auto *field = qobject_cast<MaskEdit *>(object);
    return field ? new MaskEditAccessible(field) : nullptr;
}

} // namespace

MaskEditAccessible::MaskEditAccessible(MaskEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
}

void MaskEditAccessible::install()
{
    // Qt's list of accessibility factories is process-wide and holds each
    // factory once.
    QAccessible::installFactory(maskEditAccessible);
}

MaskEdit *MaskEditAccessible::field() const
{
    // The cast holds because the constructor accepts nothing but a MaskEdit.
    return static_cast<MaskEdit *>(widget());
}

QString MaskEditAccessible::shownText() const
{
    return field()->reminderTimeText();
}

void *MaskEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each cast must come before the conversion to void pointer: with several base classes, the
    // text interfaces lie at other addresses than the object's start.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MaskEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shownText();
    return QAccessibleWidget::text(t);
}

void MaskEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    // MaskEdit's setText() hides a non-virtual one in QLineEdit, so the call must be made on a
    // MaskEdit pointer to reach the assignment rules.
    if (t == QAccessible::Value)
        field()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State MaskEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !field()->isReadOnly();
    s.readOnly = field()->isReadOnly();
    s.selectableText = true;
    return s;
}

void MaskEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + field()->selectionLength();
}

int MaskEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void MaskEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MaskEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void MaskEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // QLineEdit wants a start and a length: offsets 3 and 5 become start 3, length 2.
    field()->setSelection(startOffset, endOffset - startOffset);
}

int MaskEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void MaskEditAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString MaskEditAccessible::text(int startOffset, int endOffset) const
{
    // Without this test a reversed range such as 5 to 4 would give mid() a length of -1, which
    // means everything to the end.
    if (startOffset > endOffset)
        return QString();
    return shownText().mid(startOffset, endOffset - startOffset);
}

int MaskEditAccessible::characterCount() const
{
    return int(shownText().size());
}

QRect MaskEditAccessible::characterRect(int offset) const
{
    const QString display = field()->displayText();
    if (offset < 0 || offset >= display.size())
        return QRect();
    // Measured from the cursor, whose place the field knows: the field shows
    // its text on one line in its own font.
    const QFontMetrics metrics(field()->font());
    const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the cursor at 5 and offset 2, x lies left of the cursor by the width of positions 2 to
    // 4.
    const int x = cursor.center().x() + metrics.horizontalAdvance(display.left(offset)) -
                  metrics.horizontalAdvance(display.left(field()->cursorPosition()));
    const QRect local(x, cursor.center().y() - metrics.height() / 2,
                      metrics.horizontalAdvance(display.at(offset)), metrics.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int MaskEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = field()->mapFromGlobal(point);
    // Points outside are turned away first, as cursorPositionAt() would still name a nearby
    // position.
    if (!field()->rect().contains(local))
        return -1;
    return field()->cursorPositionAt(local);
}

void MaskEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The whole text always fits: only the cursor moves.
    Q_UNUSED(endIndex)
    field()->setCursorPosition(startIndex);
}

QString MaskEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset)
    *startOffset = 0;
    *endOffset = characterCount();
    // The empty string with the full range says that the text is one run without attributes.
    return QString();
}

void MaskEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void MaskEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void MaskEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    QString whole = shownText();
    const int start = std::clamp(startOffset, 0, int(whole.size()));
    // The end is never below the start, so a reversed range becomes a plain insertion. In
    // "12:30:00AM", replacing 3 to 5 with "45" assigns "12:45:00AM".
    const int end = std::clamp(endOffset, start, int(whole.size()));
    whole.replace(start, end - start, text);
    field()->setText(whole);
}
