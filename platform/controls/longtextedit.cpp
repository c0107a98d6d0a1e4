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
    m_beyondField = text.mid(inField);
    setReadOnly(!m_beyondField.isEmpty());
    setText(inField < text.size() ? text.left(inField) : text);
}

QString LongTextEdit::wholeText() const
{
    return m_beyondField.isEmpty() ? text() : text() + m_beyondField;
}
