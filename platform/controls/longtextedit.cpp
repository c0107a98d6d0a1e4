#include "controls/longtextedit.h"

#include <algorithm>
#include <limits>

LongTextEdit::LongTextEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void LongTextEdit::setWholeText(const QString &text)
{
    qsizetype inField = std::min(text.size(), FieldLength);
    // Never split a character between the field and the rest.
    if (inField < text.size() && text.at(inField - 1).isHighSurrogate())
        --inField;
    const bool whole = inField == text.size();
    m_wholeBytes = AnsiText();
    m_whole = whole ? QString() : text;
    showStart(whole ? text : text.left(inField), whole);
}

void LongTextEdit::setWholeText(const AnsiText &text)
{
    bool whole = false;
    const QString start = text.start(FieldLength, &whole);
    m_whole = QString();
    m_wholeBytes = whole ? AnsiText() : text;
    showStart(start, whole);
}

void LongTextEdit::showStart(const QString &start, bool whole)
{
    m_keepsRest = !whole;
    setReadOnly(!whole);
    setText(start);
}

QString LongTextEdit::wholeText() const
{
    if (!holdsStartOnly())
        return text();
    return m_whole.isNull() ? m_wholeBytes.display() : m_whole;
}

bool LongTextEdit::holdsStartOnly() const
{
    // The field is read-only while it holds a start; made editable, what it
    // shows is the text.
    return m_keepsRest && isReadOnly();
}
