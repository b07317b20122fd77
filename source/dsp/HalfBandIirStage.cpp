#include "dsp/HalfBandIirStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace vorn
{
namespace
{
using Design = juce::dsp::FilterDesign<double>;

// Filter states within this distance of zero are cleared, as JUCE's stages clear them (a float constant).
const double snapThreshold = static_cast<double> (1.0e-8f);

// The probe frequency, relative to the sample rate, at which the group delay is read off the phase.
constexpr double latencyProbe = 0.0001;

// The whole stage as one transfer function: the sum of the two paths' allpass products.
juce::dsp::IIR::Coefficients<double> equivalentFilter (const Design::IIRPolyphaseAllpassStructure& structure)
{
    using Polynomial = juce::dsp::Polynomial<double>;
    constexpr double one = 1.0;

    const auto product = [] (const auto& path, Polynomial& numerator, Polynomial& denominator) {
        for (auto* section : path)
        {
            const double* c = section->getRawCoefficients();
            if (section->getFilterOrder() == 1)
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[2] }));
            }
            else
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1], c[2] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[3], c[4] }));
            }
        }
    };

    Polynomial numerator1 ({ one }), denominator1 ({ one }), numerator2 ({ one }), denominator2 ({ one });
    product (structure.directPath, numerator1, denominator1);
    product (structure.delayedPath, numerator2, denominator2);

    auto numerator = numerator1.getProductWith (denominator2).getSumWith (numerator2.getProductWith (denominator1));
    auto denominator = denominator1.getProductWith (denominator2);

    juce::dsp::IIR::Coefficients<double> filter;
    filter.coefficients.clear();
    const double inversion = one / denominator[0];
    for (int i = 0; i <= numerator.getOrder(); ++i)
        filter.coefficients.add (numerator[i] * inversion);
    for (int i = 1; i <= denominator.getOrder(); ++i)
        filter.coefficients.add (denominator[i] * inversion);
    return filter;
}

double groupDelay (const Design::IIRPolyphaseAllpassStructure& structure)
{
    return -(equivalentFilter (structure).getPhaseForFrequency (latencyProbe, 1.0)) / (latencyProbe * juce::MathConstants<double>::twoPi);
}

HalfBandIirStage::AllpassChains chainsOf (const Design::IIRPolyphaseAllpassStructure& structure)
{
    // Each section is y = a x + s, s' = x - a y: only a is kept. The delayed path's first entry
    // is the pure delay of one sample, which the down-sampler applies on its own.
    HalfBandIirStage::AllpassChains chains;
    for (int i = 0; i < structure.directPath.size(); ++i)
        chains.coefficients.push_back (StereoLanes::both (structure.directPath.getObjectPointer (i)->coefficients[0]));
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        chains.coefficients.push_back (StereoLanes::both (structure.delayedPath.getObjectPointer (i)->coefficients[0]));

    if (chains.coefficients.empty() || chains.coefficients.size() > static_cast<size_t> (HalfBandIirStage::maxSections))
        throw std::length_error ("half-band allpass design with no sections or too many");
    chains.state.assign (chains.coefficients.size(), StereoLanes::zero());
    return chains;
}

// The chains with their number of sections known at compile time; the split is the one JUCE's
// stages use, the larger half on the direct path.
template <int sections>
struct Chains
{
    static constexpr int direct = sections - sections / 2;
    static constexpr auto arrayLength = static_cast<std::size_t> (sections);

    // x through sections [begin, end).
    template <int begin, int end>
    static StereoLanes through (const StereoLanes* alpha, StereoLanes* state, StereoLanes x) noexcept
    {
        for (int n = begin; n < end; ++n)
        {
            const auto y = alpha[n] * x + state[n];
            state[n] = x - alpha[n] * y;
            x = y;
        }
        return x;
    }

    // Each input sample feeds both paths; the direct path gives the even output, the delayed the odd.
    static void up (HalfBandIirStage::AllpassChains& chains, const StereoLanes* input, StereoLanes* output, int numInput) noexcept
    {
        StereoLanes alpha[arrayLength], state[arrayLength];
        std::copy_n (chains.coefficients.data(), sections, alpha);
        std::copy_n (chains.state.data(), sections, state);
        for (int i = 0; i < numInput; ++i)
        {
            output[2 * i] = through<0, direct> (alpha, state, input[i]);
            output[2 * i + 1] = through<direct, sections> (alpha, state, input[i]);
        }
        std::copy_n (state, sections, chains.state.data());
    }

    // Even inputs go through the direct path, odd ones through the delayed path and one more
    // sample of delay; the output is the mean of the two.
    static void down (HalfBandIirStage::AllpassChains& chains, const StereoLanes* input, StereoLanes* output, int numOutput, StereoLanes& delay) noexcept
    {
        StereoLanes alpha[arrayLength], state[arrayLength];
        std::copy_n (chains.coefficients.data(), sections, alpha);
        std::copy_n (chains.state.data(), sections, state);
        const auto half = StereoLanes::both (0.5);
        auto delayed = delay;
        for (int i = 0; i < numOutput; ++i)
        {
            const auto directPath = through<0, Chains::direct> (alpha, state, input[2 * i]);
            output[i] = (delayed + directPath) * half;
            delayed = through<Chains::direct, sections> (alpha, state, input[2 * i + 1]);
        }
        delay = delayed;
        std::copy_n (state, sections, chains.state.data());
    }
};

#if VORN_STEREO_LANES_PAIR
// The same chains with the direct path's sections in the low half of a register and the delayed
// path's in the high half, pair by pair; the direct path's one section more, where it has one,
// runs on the low half alone after them. Every lane takes the baseline's operations in its order.
template <int sections>
struct PairedChains
{
    static constexpr int direct = Chains<sections>::direct;
    static constexpr int pairs = sections - direct; // the delayed path's sections
    static constexpr bool lone = direct > pairs;
    static constexpr auto arrayLength = static_cast<std::size_t> (pairs > 0 ? pairs : 1);

    struct Registers
    {
        StereoLanesPair alpha[arrayLength], state[arrayLength];
        StereoLanes loneAlpha, loneState;
    };

    VORN_AVX static void load (const HalfBandIirStage::AllpassChains& chains, Registers& r) noexcept
    {
        for (int p = 0; p < pairs; ++p)
        {
            r.alpha[p] = StereoLanesPair::of (chains.coefficients[static_cast<size_t> (p)], chains.coefficients[static_cast<size_t> (direct + p)]);
            r.state[p] = StereoLanesPair::of (chains.state[static_cast<size_t> (p)], chains.state[static_cast<size_t> (direct + p)]);
        }
        r.loneAlpha = lone ? chains.coefficients[direct - 1] : StereoLanes::zero();
        r.loneState = lone ? chains.state[direct - 1] : StereoLanes::zero();
    }

    VORN_AVX static void store (const Registers& r, HalfBandIirStage::AllpassChains& chains) noexcept
    {
        for (int p = 0; p < pairs; ++p)
        {
            chains.state[static_cast<size_t> (p)] = r.state[p].low();
            chains.state[static_cast<size_t> (direct + p)] = r.state[p].high();
        }
        if (lone)
            chains.state[direct - 1] = r.loneState;
    }

    // Both paths' sections on x, the direct path's in the low half; the direct path's result is
    // left in directOut.
    VORN_AVX static StereoLanesPair through (Registers& r, StereoLanesPair x, StereoLanes& directOut) noexcept
    {
        for (int p = 0; p < pairs; ++p)
        {
            const auto y = r.alpha[p] * x + r.state[p];
            r.state[p] = x - r.alpha[p] * y;
            x = y;
        }
        directOut = x.low();
        if (lone)
        {
            const auto y = r.loneAlpha * directOut + r.loneState;
            r.loneState = directOut - r.loneAlpha * y;
            directOut = y;
        }
        return x;
    }

    VORN_AVX static void up (HalfBandIirStage::AllpassChains& chains, const StereoLanes* input, StereoLanes* output, int numInput) noexcept
    {
        Registers r {};
        load (chains, r);
        for (int i = 0; i < numInput; ++i)
        {
            auto even = StereoLanes::zero();
            const auto both = through (r, StereoLanesPair::of (input[i], input[i]), even);
            output[2 * i] = even;
            output[2 * i + 1] = both.high();
        }
        store (r, chains);
    }

    VORN_AVX static void down (HalfBandIirStage::AllpassChains& chains, const StereoLanes* input, StereoLanes* output, int numOutput, StereoLanes& delay) noexcept
    {
        Registers r {};
        load (chains, r);
        const auto half = StereoLanes::both (0.5);
        auto delayed = delay;
        for (int i = 0; i < numOutput; ++i)
        {
            auto directPath = StereoLanes::zero();
            const auto both = through (r, StereoLanesPair::load (input + 2 * i), directPath);
            output[i] = (delayed + directPath) * half;
            delayed = both.high();
        }
        delay = delayed;
        store (r, chains);
    }
};
#endif

template <template <int> class ChainsOf, int... counts>
constexpr std::array<HalfBandIirStage::UpRunner, sizeof...(counts)> upRunners (std::integer_sequence<int, counts...>)
{
    return { &ChainsOf<counts + 1>::up... };
}

template <template <int> class ChainsOf, int... counts>
constexpr std::array<HalfBandIirStage::DownRunner, sizeof...(counts)> downRunners (std::integer_sequence<int, counts...>)
{
    return { &ChainsOf<counts + 1>::down... };
}

constexpr auto sectionCounts = std::make_integer_sequence<int, HalfBandIirStage::maxSections>();
constexpr auto baselineUpRunners = upRunners<Chains> (sectionCounts);
constexpr auto baselineDownRunners = downRunners<Chains> (sectionCounts);
#if VORN_STEREO_LANES_PAIR
constexpr auto pairedUpRunners = upRunners<PairedChains> (sectionCounts);
constexpr auto pairedDownRunners = downRunners<PairedChains> (sectionCounts);
#endif

void snapToZero (std::vector<StereoLanes>& state) noexcept
{
    for (auto& s : state)
        s = s.snappedToZero (snapThreshold);
}

bool allZero (const std::vector<StereoLanes>& state) noexcept
{
    return std::all_of (state.begin(), state.end(), [] (StereoLanes s) { return s.isZero(); });
}
} // namespace

bool HalfBandIirStage::hasWideLanes() noexcept
{
#if VORN_STEREO_LANES_PAIR
    // The check includes the operating system's support for saving the wide registers.
    return __builtin_cpu_supports ("avx");
#else
    return false;
#endif
}

HalfBandIirStage::HalfBandIirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown, Lanes lanes)
{
    const auto structureUp = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidthUp, stopbandDbUp);
    const auto structureDown = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidthDown, stopbandDbDown);
    latency = groupDelay (structureUp);
    latency += groupDelay (structureDown);
    up = chainsOf (structureUp);
    down = chainsOf (structureDown);
    runUp = baselineUpRunners[up.coefficients.size() - 1];
    runDown = baselineDownRunners[down.coefficients.size() - 1];
#if VORN_STEREO_LANES_PAIR
    if (lanes == Lanes::widest && hasWideLanes())
    {
        runUp = pairedUpRunners[up.coefficients.size() - 1];
        runDown = pairedDownRunners[down.coefficients.size() - 1];
    }
#else
    juce::ignoreUnused (lanes);
#endif
}

void HalfBandIirStage::reset() noexcept
{
    std::fill (up.state.begin(), up.state.end(), StereoLanes::zero());
    std::fill (down.state.begin(), down.state.end(), StereoLanes::zero());
    downDelay = StereoLanes::zero();
}

bool HalfBandIirStage::isSilent() const noexcept
{
    return allZero (up.state) && allZero (down.state) && downDelay.isZero();
}

void HalfBandIirStage::processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept
{
    runUp (up, input, output, numInput);
}

void HalfBandIirStage::processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept
{
    runDown (down, input, output, numOutput, downDelay);
}

void HalfBandIirStage::settleUp() noexcept
{
    snapToZero (up.state);
}

void HalfBandIirStage::settleDown() noexcept
{
    snapToZero (down.state);
}
} // namespace vorn
