#pragma once

// Single-precision log2 and exp2 for the soft knees, which run on every oversampled sample.
// Branch-free and built from plain arithmetic and bit moves, so that a loop calling them is
// vectorised with SSE2 alone; both are accurate to about 1e-7, far below anything audible,
// and both rise monotonically.

#include <cstdint>
#include <cstring>

namespace vorn
{
namespace approx
{
inline std::int32_t bitsOf (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float floatOf (std::int32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// For normal x > 0. The mantissa is taken in [sqrt(1/2), sqrt(2)), where the odd series of
// atanh((m - 1) / (m + 1)) converges fastest.
inline float log2 (float x) noexcept
{
    constexpr std::int32_t mantissaMask = 0x007fffff;
    constexpr std::int32_t oneBits = 0x3f800000;
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3; // mantissa bits at or above sqrt(2) move down an octave
    const std::int32_t bits = bitsOf (x);
    const std::int32_t offset = (bits & mantissaMask) >= (sqrtHalfBits & mantissaMask) ? 0x00800000 : 0;
    const float exponent = static_cast<float> (((bits - oneBits + offset) >> 23));
    const float m = floatOf ((bits & mantissaMask) + oneBits - offset);

    // log2(m) = 2/ln(2) * (s + s^3/3 + s^5/5 + s^7/7 + s^9/9), s = (m - 1) / (m + 1), |s| < 0.172.
    const float s = (m - 1.0f) / (m + 1.0f);
    const float z = s * s;
    constexpr float c1 = 2.8853900817779268f, c3 = c1 / 3.0f, c5 = c1 / 5.0f, c7 = c1 / 7.0f, c9 = c1 / 9.0f;
    return exponent + s * (c1 + z * (c3 + z * (c5 + z * (c7 + z * c9))));
}

// For x <= 0 (the knees only ever attenuate); anything below -126 gives 0.
inline float exp2 (float x) noexcept
{
    constexpr float lowest = -126.0f;
    constexpr float roundingMagic = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const float clamped = x > lowest ? x : lowest;
    const float whole = (clamped + roundingMagic) - roundingMagic;
    const float f = clamped - whole; // in [-0.5, 0.5]

    // 2^f by its Taylor series in f ln 2, |f ln 2| <= 0.347: seven terms leave about 1e-8.
    constexpr float l1 = 0.6931471805599453f, l2 = l1 * l1 / 2.0f, l3 = l2 * l1 / 3.0f, l4 = l3 * l1 / 4.0f,
                    l5 = l4 * l1 / 5.0f, l6 = l5 * l1 / 6.0f, l7 = l6 * l1 / 7.0f;
    const float p = 1.0f + f * (l1 + f * (l2 + f * (l3 + f * (l4 + f * (l5 + f * (l6 + f * l7))))));
    const float scale = floatOf ((static_cast<std::int32_t> (whole) + 127) << 23);
    return x > lowest ? p * scale : 0.0f;
}
} // namespace approx
} // namespace vorn
