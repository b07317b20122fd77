/*
 * Advances a meter one tick: the bar falls but never below the new peak; the held peak waits, then
 * sinks.
 */
#include "ui/MeterBallistics.h"

#include "ui/MeterBar.h"

#include <algorithm>

namespace vorn
{
void MeterBallistics::advance (MeterBar& meter, float measuredDb) noexcept
{
    meter.levelDb = std::max (meter.levelDb - levelFallDbPerTick, measuredDb);

    // A tie restarts the hold.
    if (measuredDb >= meter.holdDb)
    {
        meter.holdDb = measuredDb;
        meter.holdTicks = holdTicks;
    }
    else if (meter.holdTicks > 0)
    {
        --meter.holdTicks;
    }
    else
    {
        meter.holdDb -= holdFallDbPerTick;
    }
}
} // namespace vorn
