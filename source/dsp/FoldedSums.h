#pragma once

#include "dsp/StereoLanes.h"

namespace vorn
{
// The sums of a folded half-band filter over windows that start one sample apart:
//     sums[k] = sum over j = 0 … numTaps - 1 of (first[k + j] + first[k + span - j]) * taps[j]
// for k = 0 … count - 1, each sum starting from zero and taking j in rising order. Every
// implementation keeps that order and uses separate multiplies and adds, so all of them give the
// same bits; a wider vector unit only computes more sums at once.
struct FoldedWindows
{
    const double* taps;
    int numTaps;
    int span;
};

using FoldedSumsFunction = void (*) (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums, int count) noexcept;

// Two lanes, on every x86-64 processor.
void foldedSumsBaseline (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums, int count) noexcept;

// Four lanes (two sums of both channels at once), or null where the processor lacks them.
FoldedSumsFunction foldedSumsWide() noexcept;

// The widest this processor runs, chosen once.
FoldedSumsFunction foldedSums() noexcept;
} // namespace vorn
