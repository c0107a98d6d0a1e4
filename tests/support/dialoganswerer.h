#pragma once

// Answers the real modal windows the program shows (message boxes, file
// dialogs, the window list) with a key, as a user would: each one, once
// shown, gets the key in its own nested loop. The program's own dialogs (the
// About box, the Options dialog, the splash screen) are left to the tests
// that drive them. Keeps the caption and text of every window answered.
// Active while it lives.

#include <QObject>
#include <QStringList>
#include <Qt>

#include <functional>

class QWidget;

class DialogAnswerer : public QObject
{
public:
    explicit DialogAnswerer(int key = Qt::Key_Return);
    ~DialogAnswerer() override;

    // Runs instead of the key (after the window has shown).
    void setAnswer(std::function<void(QWidget *window)> answer) { m_answer = std::move(answer); }

    int answered() const { return int(m_captions.size()); }
    const QStringList &captions() const { return m_captions; }
    // A message box's text; empty for other windows.
    const QStringList &texts() const { return m_texts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(QWidget *window);

    int m_key;
    std::function<void(QWidget *)> m_answer;
    QStringList m_captions;
    QStringList m_texts;
};
