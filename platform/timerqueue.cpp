#include "timerqueue.h"

void TimerQueue::schedule(Timer *timer, qint64 deadline)
{
    remove(timer);
    m_index[timer] = m_byDeadline.emplace(deadline, timer);
}

void TimerQueue::remove(Timer *timer)
{
    const auto found = m_index.find(timer);
    if (found == m_index.end())
        return;
    m_byDeadline.erase(found->second);
    m_index.erase(found);
}

std::vector<Timer *> TimerQueue::takeDue(qint64 now, qint64 *deadline)
{
    std::vector<Timer *> due;
    if (m_byDeadline.empty() || m_byDeadline.begin()->first > now)
        return due;
    const qint64 at = m_byDeadline.begin()->first;
    while (!m_byDeadline.empty() && m_byDeadline.begin()->first == at) {
        Timer *timer = m_byDeadline.begin()->second;
        m_index.erase(timer);
        m_byDeadline.erase(m_byDeadline.begin());
        due.push_back(timer);
    }
    if (deadline)
        *deadline = at;
    return due;
}
