#pragma once

#include "dsp/StereoLanes.h"

namespace vorn
{
// A half-band filter folded in pairs: every other tap is zero and the rest are symmetric about the
// centre one, so an output takes the folded taps over a window of span + 1 samples and the centre
// tap once.
struct FoldedHalfBand
{
    const double* taps; // taps 0, 2, 4 … before the centre
    int numTaps;
    int span; // index of the centre tap
    double centre;
};

// The folded sums over windows that start one sample apart,
//     folded[k] = sum over j = 0 … numTaps - 1 of (first[k + j] + first[k + span - j]) * taps[j],
// each starting from zero and taking j in rising order, finished two ways:
// - up: output[2k] = folded[k] and output[2k + 1] = first[k + (span + 1) / 2] * centre;
// - down: output[k] = folded[k] + odds[k] * centre.
// Every implementation keeps that order and uses separate multiplies and adds, so all of them give
// the same bits; a wider vector unit only computes more sums at once.
struct FoldedSumsPath
{
    void (*up) (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output, int count) noexcept;
    void (*down) (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds, StereoLanes* output, int count) noexcept;
};

// Two lanes (one sum of both channels at a time), on every x86-64 processor.
const FoldedSumsPath& foldedSumsBaseline() noexcept;

// Four lanes (two sums) on AVX, eight (four sums) on AVX-512; null where the processor lacks them.
const FoldedSumsPath* foldedSumsAvx() noexcept;
const FoldedSumsPath* foldedSumsAvx512() noexcept;

// The widest this processor runs, chosen once.
const FoldedSumsPath& foldedSums() noexcept;
} // namespace vorn
