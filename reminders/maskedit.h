#pragma once

// The reminder time field: QLineEdit's input mask over ten positions,
// "99:99:99LL" with the locale's time separator, "_" for an unfilled
// position. On top of the mask, the field keeps the long-standing ways: a
// text the program assigns is placed field by field, a character its
// position does not take is refused instead of carried on to a later one,
// the cursor may stand on a separator, Escape goes back to where the user
// entered, and the field check (every position but the first filled) runs on
// Enter and when the focus moves to another control of the same window; when
// it fails the focus stays, a click that moved the focus is swallowed, and
// the error reaches the default error report through the dispatcher.

#include <QClipboard>
#include <QLineEdit>
#include <QString>

class MaskEdit : public QLineEdit
{
    Q_OBJECT
    // Layouts set the text through the assignment rules.
    Q_PROPERTY(QString text READ text WRITE setText USER true)

public:
    explicit MaskEdit(QWidget *parent = nullptr);
    ~MaskEdit() override;

    // The text the field yields: the display with "_" as a space, as
    // assistive technology reads it. text() and displayText() give the
    // display itself.
    QString reminderTimeText() const;
    // QLineEdit::text() would leave the unfilled marks out.
    QString text() const { return displayText(); }

    // The program assigns a text: the display follows the assignment rules,
    // the modified flag is cleared and the restore point moves; never fails.
    void assignText(const QString &text);
    void setText(const QString &text) { assignText(text); }

    // The field check: nothing unless modified; else every position but the
    // first must be filled. On failure: a beep, the focus in the field, the
    // cursor on the first unfilled position, and EEditError.
    void validateEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDisplay(const QString &display);
    void placeCursor(int position);
    // Puts `c` where the cursor is by the typing rules; false when refused.
    bool typeCharacter(QChar c);
    // Types each character, with one beep if any was refused.
    void type(const QString &text);
    void moveCursorBy(int step, bool extend);
    // Pasted characters go through the typing rules, except that a separator
    // right after a separator position is taken as already passed and a
    // blank or "_" empties its position.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void restore();
    void useSeparator(QChar separator);

    int firstUnfilledPosition() const;
    bool checksWhenLeavingTo(const QWidget *next, Qt::FocusReason reason) const;
    // The field check: when the edited text is incomplete, beeps, keeps (or
    // takes back) the focus, puts the cursor on the first failing position
    // and returns true.
    bool refuseIfIncomplete();
    void retakeFocus();
    void updateClickFilter();

    QString m_restorePoint;
    QChar m_separator;
    bool m_retakingFocus = false;
    bool m_swallowPresses = false;
    bool m_swallowRelease = false;
    bool m_filterInstalled = false;
};
