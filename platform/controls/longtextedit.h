#pragma once

#include <QLineEdit>

#include "core/ansitext.h"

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

    // The ways to fill the field: a text put in by setText() has no rest. A
    // text from a file is decoded only as far as the field holds it; the rest
    // stays in its bytes until the whole text is asked for.
    void setWholeText(const QString &text);
    void setWholeText(const AnsiText &text);
    // What the field stands for: what it shows, then the kept rest.
    QString wholeText() const;
    // Whether the field shows only the start of its text (and cannot be
    // edited): then the whole text is the one it was given.
    bool holdsStartOnly() const;

private:
    void showStart(const QString &start, bool whole);

    // The whole text while the field holds only its start; it shares the
    // caller's copy, so a huge text is not copied again. One of the two,
    // as it was given.
    QString m_whole;
    AnsiText m_wholeBytes;
    bool m_keepsRest = false;
};
