#pragma once

namespace vorn
{
class MeterBar;

// The timing of the panel's meters, one refresh tick at a time: the level jumps up to a new peak and
// falls steadily; the held peak stays for a second or so, then falls more slowly.
namespace MeterBallistics
{
inline constexpr float levelFallDbPerTick = 1.5f;
inline constexpr int holdTicks = 30;
inline constexpr float holdFallDbPerTick = 1.0f;

// Moves the meter one tick on, given the largest peak measured since the last tick (silenceDb when all was silent).
void advance (MeterBar& meter, float measuredDb) noexcept;
} // namespace MeterBallistics
} // namespace vorn
