#pragma once

#include "clock.h"

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};
