/*
 * Computes the folded half-band sums behind the oversampling filters, for the baseline two-lane
 * registers and for the AVX and AVX-512 widths where they are built and the processor has them.
 * upAll and downAll walk a block in groups of several registers, then single registers, then
 * single samples. Each group runs foldedGroup for the shared folded sums, and upGroup or downGroup
 * adds the centre term. foldedSums picks the widest path once and keeps it, and every path takes
 * the same operations in the same order.
 */
#include "dsp/FoldedSums.h"

#include <cstddef>

namespace vorn
{
namespace
{
// Stereo samples per register of a lanes type: 1 for StereoLanes, 2 for a pair, 4 for a quad.
template <typename Lanes>
constexpr int samplesIn = static_cast<int> (sizeof (Lanes) / sizeof (StereoLanes));

// Sums computed side by side, each register with its own chain of adds: one chain alone would
// leave the adders waiting on each add in turn. Four keep both adders busy at every width.
constexpr int registersInFlight = 4;

// Register r holds the sums for the width windows starting at first + width * r, so one call
// covers registers * width consecutive windows. Each sum starts from zero and takes the taps in
// rising j, the order every path keeps.
template <typename Lanes, int registers>
[[gnu::always_inline]] inline void foldedGroup (const FoldedHalfBand& filter, const StereoLanes* first, Lanes* sum) noexcept
{
    constexpr int width = samplesIn<Lanes>;
    for (int r = 0; r < registers; ++r)
        sum[r] = Lanes::zero();

    for (int j = 0; j < filter.numTaps; ++j)
    {
        // Both halves of the pair share one tap; with span 7 and j = 1, the samples at first + 1
        // and first + 6 meet taps[1].
        const auto tap = Lanes::both (filter.taps[j]);
        const StereoLanes* older = first + j;
        const StereoLanes* newer = first + filter.span - j;
        // Each register starts its own chain of adds on each tap, so the registers do not wait on
        // one another.
        for (int r = 0; r < registers; ++r)
            sum[r] = sum[r] + (Lanes::load (older + width * r) + Lanes::load (newer + width * r)) * tap;
    }
}

template <typename Lanes, int registers>
[[gnu::always_inline]] inline void upGroup (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output) noexcept
{
    constexpr int width = samplesIn<Lanes>;
    Lanes sum[static_cast<std::size_t> (registers)];
    foldedGroup<Lanes, registers> (filter, first, sum);

    const auto centre = Lanes::both (filter.centre);
    // The sample under the centre tap; with span 7 it is first + 4.
    const StereoLanes* middle = first + (filter.span + 1) / 2;
    // storeInterleaved writes the folded sum to the even output and the centre product to the odd
    // one, so each input advances the output by two samples.
    for (int r = 0; r < registers; ++r)
        Lanes::storeInterleaved (sum[r], Lanes::load (middle + width * r) * centre, output + 2 * width * r);
}

template <typename Lanes, int registers>
[[gnu::always_inline]] inline void downGroup (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds,
                                              StereoLanes* output) noexcept
{
    constexpr int width = samplesIn<Lanes>;
    Lanes sum[static_cast<std::size_t> (registers)];
    foldedGroup<Lanes, registers> (filter, first, sum);

    // The odd input under the centre tap comes from its own history, one sample per output.
    const auto centre = Lanes::both (filter.centre);
    for (int r = 0; r < registers; ++r)
        (sum[r] + Lanes::load (odds + width * r) * centre).store (output + width * r);
}

// Whole groups of registers of the given lanes, then single registers, then one sample at a time:
// every grouping gives the same bits.
template <typename Lanes>
[[gnu::always_inline]] inline void upAll (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output, int count) noexcept
{
    constexpr int width = samplesIn<Lanes>;
    int k = 0;
    // With width 2 and count 13, one group of eight covers k = 0 to 7, single registers take k = 8
    // and 10, and one sample takes k = 12.
    for (; k + registersInFlight * width <= count; k += registersInFlight * width)
        upGroup<Lanes, registersInFlight> (filter, first + k, output + 2 * k);
    for (; k + width <= count; k += width)
        upGroup<Lanes, 1> (filter, first + k, output + 2 * k);
    for (; k < count; ++k)
        upGroup<StereoLanes, 1> (filter, first + k, output + 2 * k);
}

template <typename Lanes>
[[gnu::always_inline]] inline void downAll (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds,
                                            StereoLanes* output, int count) noexcept
{
    constexpr int width = samplesIn<Lanes>;
    int k = 0;
    for (; k + registersInFlight * width <= count; k += registersInFlight * width)
        downGroup<Lanes, registersInFlight> (filter, first + k, odds + k, output + k);
    for (; k + width <= count; k += width)
        downGroup<Lanes, 1> (filter, first + k, odds + k, output + k);
    for (; k < count; ++k)
        downGroup<StereoLanes, 1> (filter, first + k, odds + k, output + k);
}

void upBaseline (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output, int count) noexcept
{
    upAll<StereoLanes> (filter, first, output, count);
}

void downBaseline (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds, StereoLanes* output, int count) noexcept
{
    downAll<StereoLanes> (filter, first, odds, output, count);
}

#if VORN_STEREO_LANES_PAIR
// flatten inlines the templates into this AVX-targeted body, so the wide loads and arithmetic
// compile for AVX rather than the baseline.
VORN_AVX __attribute__ ((flatten)) void upAvx (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output, int count) noexcept
{
    upAll<StereoLanesPair> (filter, first, output, count);
}

VORN_AVX __attribute__ ((flatten)) void downAvx (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds,
                                                 StereoLanes* output, int count) noexcept
{
    downAll<StereoLanesPair> (filter, first, odds, output, count);
}
#endif

#if VORN_STEREO_LANES_QUAD
VORN_AVX512 __attribute__ ((flatten)) void upAvx512 (const FoldedHalfBand& filter, const StereoLanes* first, StereoLanes* output, int count) noexcept
{
    upAll<StereoLanesQuad> (filter, first, output, count);
}

VORN_AVX512 __attribute__ ((flatten)) void downAvx512 (const FoldedHalfBand& filter, const StereoLanes* first, const StereoLanes* odds,
                                                       StereoLanes* output, int count) noexcept
{
    downAll<StereoLanesQuad> (filter, first, odds, output, count);
}
#endif
} // namespace

const FoldedSumsPath& foldedSumsBaseline() noexcept
{
    // A single static table, so every caller gets the same address.
    static constexpr FoldedSumsPath path { upBaseline, downBaseline };
    return path;
}

const FoldedSumsPath* foldedSumsAvx() noexcept
{
#if VORN_STEREO_LANES_PAIR
    // The check includes the operating system's support for saving the wide registers.
    static constexpr FoldedSumsPath path { upAvx, downAvx };
    if (__builtin_cpu_supports ("avx"))
        return &path;
#endif
    // Null both where AVX lanes are not built and where the processor lacks AVX.
    return nullptr;
}

const FoldedSumsPath* foldedSumsAvx512() noexcept
{
#if VORN_STEREO_LANES_QUAD
    static constexpr FoldedSumsPath path { upAvx512, downAvx512 };
    if (__builtin_cpu_supports ("avx512f"))
        return &path;
#endif
    return nullptr;
}

const FoldedSumsPath& foldedSums() noexcept
{
    // The static reference is set on the first call alone, so the processor checks run once and
    // later calls return the same path.
    static const FoldedSumsPath& widest = foldedSumsAvx512() != nullptr ? *foldedSumsAvx512()
                                          : foldedSumsAvx() != nullptr  ? *foldedSumsAvx()
                                                                        : foldedSumsBaseline();
    return widest;
}
} // namespace vorn
