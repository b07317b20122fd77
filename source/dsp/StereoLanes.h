#pragma once

// Two channels of one sample in the two lanes of a vector register, so that a filter runs both
// channels with the instructions one of them would take. Only separate multiplies and adds: a
// fused multiply-add would round differently, and a render must be the same on every machine.

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

namespace vorn
{
struct StereoLanes
{
    __m128d lanes;

    static StereoLanes of (double left, double right) noexcept { return { _mm_set_pd (right, left) }; }
    static StereoLanes both (double value) noexcept { return { _mm_set1_pd (value) }; }
    static StereoLanes zero() noexcept { return { _mm_setzero_pd() }; }

    double left() const noexcept { return _mm_cvtsd_f64 (lanes); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }

    // The same calls as the wider types below, so that one template serves every width.
    static StereoLanes load (const StereoLanes* one) noexcept { return *one; }
    void store (StereoLanes* one) const noexcept { *one = *this; }
    static void storeInterleaved (StereoLanes evens, StereoLanes odds, StereoLanes* two) noexcept
    {
        two[0] = evens;
        two[1] = odds;
    }

    // Both lanes exactly zero (either sign).
    bool isZero() const noexcept { return _mm_movemask_pd (_mm_cmpneq_pd (lanes, _mm_setzero_pd())) == 0; }

    // Each lane that lies within ±threshold becomes exactly zero.
    StereoLanes snappedToZero (double threshold) const noexcept
    {
        const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), lanes);
        return { _mm_and_pd (lanes, _mm_cmpgt_pd (magnitude, _mm_set1_pd (threshold))) };
    }

    friend StereoLanes operator+ (StereoLanes a, StereoLanes b) noexcept { return { _mm_add_pd (a.lanes, b.lanes) }; }
    friend StereoLanes operator- (StereoLanes a, StereoLanes b) noexcept { return { _mm_sub_pd (a.lanes, b.lanes) }; }
    friend StereoLanes operator* (StereoLanes a, StereoLanes b) noexcept { return { _mm_mul_pd (a.lanes, b.lanes) }; }
};

#else

struct StereoLanes
{
    double l, r;

    static StereoLanes of (double left, double right) noexcept { return { left, right }; }
    static StereoLanes both (double value) noexcept { return { value, value }; }
    static StereoLanes zero() noexcept { return { 0.0, 0.0 }; }

    double left() const noexcept { return l; }
    double right() const noexcept { return r; }

    static StereoLanes load (const StereoLanes* one) noexcept { return *one; }
    void store (StereoLanes* one) const noexcept { *one = *this; }
    static void storeInterleaved (StereoLanes evens, StereoLanes odds, StereoLanes* two) noexcept
    {
        two[0] = evens;
        two[1] = odds;
    }

    bool isZero() const noexcept { return l == 0.0 && r == 0.0; }

    StereoLanes snappedToZero (double threshold) const noexcept
    {
        const auto snap = [threshold] (double x) { return (x < -threshold || x > threshold) ? x : 0.0; };
        return { snap (l), snap (r) };
    }

    friend StereoLanes operator+ (StereoLanes a, StereoLanes b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend StereoLanes operator- (StereoLanes a, StereoLanes b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend StereoLanes operator* (StereoLanes a, StereoLanes b) noexcept { return { a.l * b.l, a.r * b.r }; }
};

#endif

inline StereoLanes& operator+= (StereoLanes& a, StereoLanes b) noexcept
{
    return a = a + b;
}
} // namespace vorn

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>

// Functions that use StereoLanesPair are compiled for AVX with this, and only called where the
// processor has it (__builtin_cpu_supports ("avx")); the rest of the build stays portable.
#define VORN_AVX __attribute__ ((target ("avx")))
#define VORN_STEREO_LANES_PAIR 1

namespace vorn
{
// Two StereoLanes side by side in one 256-bit register, low and high: two independent filters
// on both channels take the instructions one of them takes with StereoLanes. The same separate
// multiplies and adds, lane by lane, so the same bits.
struct StereoLanesPair
{
    __m256d lanes;

    VORN_AVX static StereoLanesPair of (StereoLanes low, StereoLanes high) noexcept { return { _mm256_set_m128d (high.lanes, low.lanes) }; }
    VORN_AVX static StereoLanesPair both (double value) noexcept { return { _mm256_set1_pd (value) }; }
    VORN_AVX static StereoLanesPair zero() noexcept { return { _mm256_setzero_pd() }; }
    VORN_AVX static StereoLanesPair load (const StereoLanes* two) noexcept { return { _mm256_loadu_pd (reinterpret_cast<const double*> (two)) }; }
    VORN_AVX void store (StereoLanes* two) const noexcept { _mm256_storeu_pd (reinterpret_cast<double*> (two), lanes); }

    // Four samples out, evens and odds taking turns: evens.low, odds.low, evens.high, odds.high.
    VORN_AVX static void storeInterleaved (StereoLanesPair evens, StereoLanesPair odds, StereoLanes* four) noexcept
    {
        StereoLanesPair { _mm256_permute2f128_pd (evens.lanes, odds.lanes, 0x20) }.store (four);
        StereoLanesPair { _mm256_permute2f128_pd (evens.lanes, odds.lanes, 0x31) }.store (four + 2);
    }

    VORN_AVX StereoLanes low() const noexcept { return { _mm256_castpd256_pd128 (lanes) }; }
    VORN_AVX StereoLanes high() const noexcept { return { _mm256_extractf128_pd (lanes, 1) }; }

    VORN_AVX friend StereoLanesPair operator+ (StereoLanesPair a, StereoLanesPair b) noexcept { return { _mm256_add_pd (a.lanes, b.lanes) }; }
    VORN_AVX friend StereoLanesPair operator- (StereoLanesPair a, StereoLanesPair b) noexcept { return { _mm256_sub_pd (a.lanes, b.lanes) }; }
    VORN_AVX friend StereoLanesPair operator* (StereoLanesPair a, StereoLanesPair b) noexcept { return { _mm256_mul_pd (a.lanes, b.lanes) }; }
};
} // namespace vorn
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
// Functions that use StereoLanesQuad are compiled for AVX-512 with this, and only called where the
// processor has it (__builtin_cpu_supports ("avx512f")). AVX-512 has fused multiply-adds; the build
// forbids the compiler to form them (-ffp-contract=off), so these keep the baseline's roundings.
#define VORN_AVX512 __attribute__ ((target ("avx512f")))
#define VORN_STEREO_LANES_QUAD 1

namespace vorn
{
// Four StereoLanes side by side in one 512-bit register, oldest in the lowest lanes: four
// filters (or four outputs of one) on both channels take the instructions one takes with
// StereoLanes. The same separate multiplies and adds, lane by lane, so the same bits.
struct StereoLanesQuad
{
    __m512d lanes;

    VORN_AVX512 static StereoLanesQuad both (double value) noexcept { return { _mm512_set1_pd (value) }; }
    VORN_AVX512 static StereoLanesQuad zero() noexcept { return { _mm512_setzero_pd() }; }
    VORN_AVX512 static StereoLanesQuad load (const StereoLanes* four) noexcept { return { _mm512_loadu_pd (reinterpret_cast<const double*> (four)) }; }
    VORN_AVX512 void store (StereoLanes* four) const noexcept { _mm512_storeu_pd (reinterpret_cast<double*> (four), lanes); }

    // Eight samples out, evens and odds taking turns: evens[0], odds[0], evens[1], odds[1] …
    VORN_AVX512 static void storeInterleaved (StereoLanesQuad evens, StereoLanesQuad odds, StereoLanes* eight) noexcept
    {
        // Indices 8 and up pick from odds; each sample is two doubles, left then right.
        const __m512i lower = _mm512_set_epi64 (11, 10, 3, 2, 9, 8, 1, 0);
        const __m512i upper = _mm512_set_epi64 (15, 14, 7, 6, 13, 12, 5, 4);
        StereoLanesQuad { _mm512_permutex2var_pd (evens.lanes, lower, odds.lanes) }.store (eight);
        StereoLanesQuad { _mm512_permutex2var_pd (evens.lanes, upper, odds.lanes) }.store (eight + 4);
    }

    VORN_AVX512 friend StereoLanesQuad operator+ (StereoLanesQuad a, StereoLanesQuad b) noexcept { return { _mm512_add_pd (a.lanes, b.lanes) }; }
    VORN_AVX512 friend StereoLanesQuad operator- (StereoLanesQuad a, StereoLanesQuad b) noexcept { return { _mm512_sub_pd (a.lanes, b.lanes) }; }
    VORN_AVX512 friend StereoLanesQuad operator* (StereoLanesQuad a, StereoLanesQuad b) noexcept { return { _mm512_mul_pd (a.lanes, b.lanes) }; }
};
} // namespace vorn
#endif
