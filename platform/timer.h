#pragma once

#include <QObject>

// A timer with an interval in milliseconds and an enabled flag (off until
// enabled). Its ticks come
// as the timeout() signal on the program's one thread; connect the handler
// through the dispatcher. A tick that comes late is delivered once.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Called by the timer service at each tick.
    void fire();

Q_SIGNALS:
    void timeout();

private:
    void update();

    int m_interval = 1000;
    bool m_enabled = false;
    bool m_running = false;
};
