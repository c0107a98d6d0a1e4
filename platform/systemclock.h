/*
 * A Clock that answers with the system time and holds no state.
 */
#pragma once

#include "clock.h"

class SystemClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override;
};
