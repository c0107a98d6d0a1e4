#pragma once

// Runs a step inside the nested loop of a window's modal showing: the step is
// posted when the window is shown, so the showing's own loop runs it.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

class WhenShown : public QObject
{
public:
    WhenShown(QWidget *window, std::function<void()> step) : m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched)
        if (event->type() == QEvent::Show) {
            ++shows;
            QTimer::singleShot(0, this, [this] {
                if (m_step)
                    m_step();
            });
        }
        return false;
    }

private:
    std::function<void()> m_step;
};
