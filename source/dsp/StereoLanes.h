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

// Two StereoLanes in single precision side by side in one 128-bit register, low and high: two
// signals on both channels (say a plug-in's input and its output) take the instructions one float
// takes.
struct QuadLanes
{
    __m128 lanes;

    // Each lane rounded to the nearest float, as a cast rounds it.
    static QuadLanes rounded (StereoLanes low, StereoLanes high) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (low.lanes), _mm_cvtpd_ps (high.lanes)) }; }
    static QuadLanes both (float value) noexcept { return { _mm_set1_ps (value) }; }
    static QuadLanes zero() noexcept { return { _mm_setzero_ps() }; }
    static QuadLanes load (const float* four) noexcept { return { _mm_loadu_ps (four) }; }
    void store (float* four) const noexcept { _mm_storeu_ps (four, lanes); }

    QuadLanes magnitudes() const noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), lanes) }; }

    // std::max (a, b) and std::min (a, b), lane by lane: b wins only where it is larger (smaller),
    // so a NaN in b never wins and one in a stays.
    friend QuadLanes larger (QuadLanes a, QuadLanes b) noexcept { return { _mm_max_ps (b.lanes, a.lanes) }; }
    friend QuadLanes smaller (QuadLanes a, QuadLanes b) noexcept { return { _mm_min_ps (b.lanes, a.lanes) }; }

    friend QuadLanes operator+ (QuadLanes a, QuadLanes b) noexcept { return { _mm_add_ps (a.lanes, b.lanes) }; }
    friend QuadLanes operator* (QuadLanes a, QuadLanes b) noexcept { return { _mm_mul_ps (a.lanes, b.lanes) }; }
};

#else
#include <algorithm>
#include <cmath>

struct StereoLanes
{
    double l, r;

    static StereoLanes of (double left, double right) noexcept { return { left, right }; }
    static StereoLanes both (double value) noexcept { return { value, value }; }
    static StereoLanes zero() noexcept { return { 0.0, 0.0 }; }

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

struct QuadLanes
{
    float v[4];

    static QuadLanes rounded (StereoLanes low, StereoLanes high) noexcept
    {
        return { { static_cast<float> (low.l), static_cast<float> (low.r), static_cast<float> (high.l), static_cast<float> (high.r) } };
    }
    static QuadLanes both (float value) noexcept { return { { value, value, value, value } }; }
    static QuadLanes zero() noexcept { return both (0.0f); }
    static QuadLanes load (const float* four) noexcept { return { { four[0], four[1], four[2], four[3] } }; }
    void store (float* four) const noexcept { std::copy (v, v + 4, four); }

    QuadLanes magnitudes() const noexcept
    {
        return each (*this, *this, [] (float x, float) { return std::abs (x); });
    }

    friend QuadLanes larger (QuadLanes a, QuadLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return std::max (x, y); });
    }
    friend QuadLanes smaller (QuadLanes a, QuadLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return std::min (x, y); });
    }

    friend QuadLanes operator+ (QuadLanes a, QuadLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x + y; });
    }
    friend QuadLanes operator* (QuadLanes a, QuadLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x * y; });
    }

    template <typename Op>
    static QuadLanes each (QuadLanes a, QuadLanes b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }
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

// Two QuadLanes side by side in one 256-bit register, low and high, say two frames one after the
// other: the same separate multiplies and adds, lane by lane, so the same bits.
struct QuadLanesPair
{
    __m256 lanes;

    VORN_AVX static QuadLanesPair both (float value) noexcept { return { _mm256_set1_ps (value) }; }
    VORN_AVX static QuadLanesPair zero() noexcept { return { _mm256_setzero_ps() }; }
    VORN_AVX static QuadLanesPair load (const float* eight) noexcept { return { _mm256_loadu_ps (eight) }; }

    VORN_AVX QuadLanes low() const noexcept { return { _mm256_castps256_ps128 (lanes) }; }
    VORN_AVX QuadLanes high() const noexcept { return { _mm256_extractf128_ps (lanes, 1) }; }

    VORN_AVX QuadLanesPair magnitudes() const noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), lanes) }; }

    VORN_AVX friend QuadLanesPair larger (QuadLanesPair a, QuadLanesPair b) noexcept { return { _mm256_max_ps (b.lanes, a.lanes) }; }

    VORN_AVX friend QuadLanesPair operator+ (QuadLanesPair a, QuadLanesPair b) noexcept { return { _mm256_add_ps (a.lanes, b.lanes) }; }
    VORN_AVX friend QuadLanesPair operator* (QuadLanesPair a, QuadLanesPair b) noexcept { return { _mm256_mul_ps (a.lanes, b.lanes) }; }
};
} // namespace vorn
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
// Functions that use StereoLanesQuad or QuadLanesQuad are compiled for AVX-512 with this, and only
// called where the processor has it (__builtin_cpu_supports ("avx512f")). AVX-512 has fused
// multiply-adds; the build forbids the compiler to form them (-ffp-contract=off), so these keep the
// baseline's roundings.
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

// Four QuadLanes side by side in one 512-bit register, oldest in the lowest lanes, say four frames
// one after the other: the same separate multiplies and adds, lane by lane, so the same bits.
struct QuadLanesQuad
{
    __m512 lanes;

    VORN_AVX512 static QuadLanesQuad both (float value) noexcept { return { _mm512_set1_ps (value) }; }
    VORN_AVX512 static QuadLanesQuad zero() noexcept { return { _mm512_setzero_ps() }; }
    VORN_AVX512 static QuadLanesQuad load (const float* sixteen) noexcept { return { _mm512_loadu_ps (sixteen) }; }

    // The lower two QuadLanes and the upper two. (GCC 12's plain extracts and casts to 256 bits
    // trip its uninitialized warning; the zero-masked extract, every lane kept, does not.)
    VORN_AVX512 QuadLanesPair low() const noexcept { return half<0>(); }
    VORN_AVX512 QuadLanesPair high() const noexcept { return half<1>(); }
    template <int index>
    VORN_AVX512 QuadLanesPair half() const noexcept
    {
        return { _mm256_castpd_ps (_mm512_maskz_extractf64x4_pd (0xf, _mm512_castps_pd (lanes), index)) };
    }

    VORN_AVX512 QuadLanesQuad magnitudes() const noexcept { return { _mm512_abs_ps (lanes) }; }

    VORN_AVX512 friend QuadLanesQuad larger (QuadLanesQuad a, QuadLanesQuad b) noexcept { return { _mm512_max_ps (b.lanes, a.lanes) }; }

    VORN_AVX512 friend QuadLanesQuad operator+ (QuadLanesQuad a, QuadLanesQuad b) noexcept { return { _mm512_add_ps (a.lanes, b.lanes) }; }
    VORN_AVX512 friend QuadLanesQuad operator* (QuadLanesQuad a, QuadLanesQuad b) noexcept { return { _mm512_mul_ps (a.lanes, b.lanes) }; }
};
} // namespace vorn
#endif
