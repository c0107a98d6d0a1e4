/*
 * Reads the wall clock, which can jump when it is set.
 */
#include "systemclock.h"

qint64 SystemClock::msecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}
