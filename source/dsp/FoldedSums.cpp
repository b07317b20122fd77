#include "dsp/FoldedSums.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define VORN_WIDE_FOLDED_SUMS 1
#endif

namespace vorn
{
namespace
{
// Sums computed side by side, each with its own chain of adds: one chain alone would leave the
// vector unit waiting on each add in turn.
constexpr int sumsInFlight = 4;

template <int count>
void baselineGroup (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums) noexcept
{
    StereoLanes sum[static_cast<std::size_t> (count)];
    for (auto& s : sum)
        s = StereoLanes::zero();

    for (int j = 0; j < filter.numTaps; ++j)
    {
        const auto tap = StereoLanes::both (filter.taps[j]);
        const StereoLanes* older = first + j;
        const StereoLanes* newer = first + filter.span - j;
        for (int k = 0; k < count; ++k)
            sum[k] += (older[k] + newer[k]) * tap;
    }

    for (int k = 0; k < count; ++k)
        sums[k] = sum[k];
}

#if VORN_WIDE_FOLDED_SUMS
// Two consecutive stereo samples are four consecutive doubles: one 256-bit register holds the
// operands of two sums. Each register's chain of adds waits three cycles or so per add, so four
// of them (eight sums) keep both adders busy.
template <int registers>
__attribute__ ((target ("avx"))) inline void wideGroup (const FoldedWindows& filter, const double* first, double* sums) noexcept
{
    constexpr int doublesPerRegister = 4;
    constexpr int doublesPerSample = 2;
    __m256d sum[static_cast<std::size_t> (registers)];
    for (auto& s : sum)
        s = _mm256_setzero_pd();

    for (int j = 0; j < filter.numTaps; ++j)
    {
        const __m256d tap = _mm256_broadcast_sd (filter.taps + j);
        const double* older = first + doublesPerSample * j;
        const double* newer = first + doublesPerSample * (filter.span - j);
        for (int r = 0; r < registers; ++r)
        {
            const auto folded = _mm256_add_pd (_mm256_loadu_pd (older + doublesPerRegister * r), _mm256_loadu_pd (newer + doublesPerRegister * r));
            sum[r] = _mm256_add_pd (sum[r], _mm256_mul_pd (folded, tap));
        }
    }

    for (int r = 0; r < registers; ++r)
        _mm256_storeu_pd (sums + doublesPerRegister * r, sum[r]);
}

__attribute__ ((target ("avx"))) void wideSums (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums, int count) noexcept
{
    constexpr int sumsPerRegister = 2;
    constexpr int wideRegisters = 4;
    const auto* in = reinterpret_cast<const double*> (first);
    auto* out = reinterpret_cast<double*> (sums);
    constexpr int doublesPerSum = 2;

    int k = 0;
    for (; k + wideRegisters * sumsPerRegister <= count; k += wideRegisters * sumsPerRegister)
        wideGroup<wideRegisters> (filter, in + doublesPerSum * k, out + doublesPerSum * k);
    for (; k + sumsPerRegister <= count; k += sumsPerRegister)
        wideGroup<1> (filter, in + doublesPerSum * k, out + doublesPerSum * k);

    // An odd one left: the baseline's two lanes, which give the same bits.
    if (k < count)
        baselineGroup<1> (filter, first + k, sums + k);
}
#endif
} // namespace

void foldedSumsBaseline (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums, int count) noexcept
{
    int k = 0;
    for (; k + sumsInFlight <= count; k += sumsInFlight)
        baselineGroup<sumsInFlight> (filter, first + k, sums + k);
    for (; k < count; ++k)
        baselineGroup<1> (filter, first + k, sums + k);
}

FoldedSumsFunction foldedSumsWide() noexcept
{
#if VORN_WIDE_FOLDED_SUMS
    // The check includes the operating system's support for saving the wide registers.
    if (__builtin_cpu_supports ("avx"))
        return wideSums;
#endif
    return nullptr;
}

FoldedSumsFunction foldedSums() noexcept
{
    static const FoldedSumsFunction widest = foldedSumsWide() != nullptr ? foldedSumsWide() : foldedSumsBaseline;
    return widest;
}
} // namespace vorn
