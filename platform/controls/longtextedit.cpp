#include "longtextedit.h"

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
    m_whole = whole ? QString() : text;
    setReadOnly(!whole);
    setText(whole ? text : text.left(inField));
}

QString LongTextEdit::wholeText() const
{
    // While a rest is kept the field is read-only: what it shows is the
    // start of the whole text.
    return m_whole.isNull() || !isReadOnly() ? text() : m_whole;
}
