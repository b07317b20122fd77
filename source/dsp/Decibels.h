#pragma once

namespace vorn
{
// Levels in decibels relative to full scale, and the gains they stand for: one conversion for the
// audio engine, the interface and the tools, so that one level gives the same gain everywhere.

// No signal at all: what the meters and readouts show for silence, and a level at or below which
// a gain mutes.
inline constexpr float silenceDb = -100.0f;

// 20·log10(2): decibels and gains go through log2/exp2, which are cheaper than log10/pow.
inline constexpr double decibelsPerDoubling = 6.020599913279624;

// The gain of a level; 0 at or below silenceDb.
double decibelsToGain (double decibels) noexcept;

// The level of a magnitude, floored at silenceDb (silenceDb for 0).
float gainToDecibels (float magnitude) noexcept;
} // namespace vorn
