#pragma once

#include <QLineEdit>

// A one-line field that can be given text of any length. A line edit lays out
// its whole text on every change, so a huge text (a hand-made file) would
// freeze the window: the field holds at most the first `FieldLength`
// characters and keeps the rest beside it. While a rest is kept the field is
// read-only, since an edit could not tell which text it changes.
class LongTextEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype FieldLength = 65536;

    explicit LongTextEdit(QWidget *parent = nullptr);

    // The way to fill the field: a text put in by setText() has no rest.
    void setWholeText(const QString &text);
    // What the field stands for: what it shows, then the kept rest.
    QString wholeText() const;

private:
    // The whole text while the field holds only its start; it shares the
    // caller's copy, so a huge text is not copied again.
    QString m_whole;
};
