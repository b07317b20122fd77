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

template <int... counts>
constexpr std::array<HalfBandIirStage::UpRunner, sizeof...(counts)> upRunners (std::integer_sequence<int, counts...>)
{
    return { &Chains<counts + 1>::up... };
}

template <int... counts>
constexpr std::array<HalfBandIirStage::DownRunner, sizeof...(counts)> downRunners (std::integer_sequence<int, counts...>)
{
    return { &Chains<counts + 1>::down... };
}

constexpr auto allUpRunners = upRunners (std::make_integer_sequence<int, HalfBandIirStage::maxSections>());
constexpr auto allDownRunners = downRunners (std::make_integer_sequence<int, HalfBandIirStage::maxSections>());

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

HalfBandIirStage::HalfBandIirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown)
{
    const auto structureUp = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidthUp, stopbandDbUp);
    const auto structureDown = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidthDown, stopbandDbDown);
    latency = groupDelay (structureUp);
    latency += groupDelay (structureDown);
    up = chainsOf (structureUp);
    down = chainsOf (structureDown);
    runUp = allUpRunners[up.coefficients.size() - 1];
    runDown = allDownRunners[down.coefficients.size() - 1];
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
