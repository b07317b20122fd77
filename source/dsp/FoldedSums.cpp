#include "dsp/FoldedSums.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
 #include <immintrin.h>
 #define VORN_WIDE_FOLDED_SUMS 1
#endif

namespace
{
// Sums computed side by side, each with its own chain of adds: one chain alone would leave the
// vector unit waiting on each add in turn.
constexpr int sumsInFlight = 4;

template <int count>
void baselineGroup (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums) noexcept
{
    StereoLanes sum[count];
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
// same operands two baseline registers would.
__attribute__ ((target ("avx"))) void wideSums (const FoldedWindows& filter, const StereoLanes* first, StereoLanes* sums, int count) noexcept
{
    const auto* base = reinterpret_cast<const double*> (first);
    auto* out = reinterpret_cast<double*> (sums);
    constexpr int doublesPerSample = 2;

    int k = 0;
    for (; k + sumsInFlight <= count; k += sumsInFlight)
    {
        __m256d low = _mm256_setzero_pd(), high = _mm256_setzero_pd();
        for (int j = 0; j < filter.numTaps; ++j)
        {
            const __m256d tap = _mm256_broadcast_sd (filter.taps + j);
            const double* older = base + doublesPerSample * (k + j);
            const double* newer = base + doublesPerSample * (k + filter.span - j);
            low = _mm256_add_pd (low, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older), _mm256_loadu_pd (newer)), tap));
            high = _mm256_add_pd (high, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 4), _mm256_loadu_pd (newer + 4)), tap));
        }
        _mm256_storeu_pd (out + doublesPerSample * k, low);
        _mm256_storeu_pd (out + doublesPerSample * k + 4, high);
    }

    for (; k < count; ++k)
    {
        __m128d sum = _mm_setzero_pd();
        for (int j = 0; j < filter.numTaps; ++j)
        {
            const __m128d tap = _mm_set1_pd (filter.taps[j]);
            const double* older = base + doublesPerSample * (k + j);
            const double* newer = base + doublesPerSample * (k + filter.span - j);
            sum = _mm_add_pd (sum, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older), _mm_loadu_pd (newer)), tap));
        }
        _mm_storeu_pd (out + doublesPerSample * k, sum);
    }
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
