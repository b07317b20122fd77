#pragma once

#include <array>
#include <cstddef>

namespace vorn
{
// The clipper's modes, in the order the mode parameter numbers them: hosts' projects and preset
// files store that number, so a new mode goes at the end.
enum class ClipMode : int
{
    hard,
    classic,
    pro,
    hybrid
};

// How a mode's static curve is built.
enum class CurveFamily
{
    plainClip,  // straight up to the ceiling, then flat
    saturator,  // blended polynomials that lift quiet material and round off into the ceiling
    decibelKnee // untouched below a knee in decibels that bends into the ceiling
};

// Everything that differs from one mode to the next, in one row per mode.
struct ClipModeInfo
{
    ClipMode mode;
    const char* spanishName; // UTF-8; the host's choice text and the interface's Spanish face
    const char* englishName;
    const char* spanishWord; // the everyday Spanish word, for typed input that is not a face
    CurveFamily family;
    // For a decibel knee: where it starts, as a fraction of its width below the ceiling, and how
    // far into its width the output reaches the ceiling.
    double kneeStartFraction;
    double kneeEnd;
};

inline constexpr std::array<ClipModeInfo, 4> clipModes { {
    { ClipMode::hard, "HARD", "HARD", "duro", CurveFamily::plainClip, 0.0, 1.0 },
    { ClipMode::classic, "CLASSIC", "CLASSIC", "cl\xc3\xa1sico", CurveFamily::saturator, 0.0, 1.0 },
    { ClipMode::pro, "PRO", "PRO", "pro", CurveFamily::decibelKnee, 0.5, 1.0 },
    // HYBRID stops the PRO parabola halfway, where its slope is 1/2, and walls it at the ceiling.
    { ClipMode::hybrid, "H\xc3\x8d"
                        "BRIDO",
      "HYBRID", "h\xc3\xad"
                "brido",
      CurveFamily::decibelKnee, 0.375, 0.5 },
} };

inline constexpr int clipModeCount = static_cast<int> (clipModes.size());

// The mode a stored number stands for. A number no mode has (a damaged or newer file) plays as
// HARD, the default: it adds nothing the user did not choose.
constexpr ClipMode clipModeAt (int index) noexcept
{
    return index >= 0 && index < clipModeCount ? clipModes[static_cast<std::size_t> (index)].mode : ClipMode::hard;
}

constexpr int indexOf (ClipMode mode) noexcept
{
    return static_cast<int> (mode);
}

constexpr const ClipModeInfo& infoFor (ClipMode mode) noexcept
{
    return clipModes[static_cast<std::size_t> (clipModeAt (indexOf (mode)))];
}
} // namespace vorn
