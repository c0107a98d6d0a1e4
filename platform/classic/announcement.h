#pragma once

// A text a window tells the screen reader about while the window stays where
// it is and keeps or lacks the focus as it did. Screen readers speak an alert
// as it appears and then only what happens where the focus is; a text added
// to an alert that is already up would go unheard. Each announcement reads as
// a notification of its own that appears (the event screen readers speak
// from any window), named as its window and described by the text.

#include <QAccessible>
#include <QString>

class QWidget;

class Announcer final
{
public:
    explicit Announcer(QWidget *window);
    ~Announcer();
    Q_DISABLE_COPY_MOVE(Announcer)

    // Tells the screen reader the text, under the window's caption.
    void announce(const QString &text);

private:
    void forgetLast();

    QWidget *m_window;
    QAccessible::Id m_last = 0;
};
