// Our LV2 at x1, at x4 in both phases and at x16 in linear phase, every mode, against peers from
// Debian: x42's digital peak limiter with true peak on (x42-plugins) and LSP's stereo limiter with
// full x4 and x8 oversampling (lsp-plugins-lv2), all hosted alike by lilv on the same loud material at the same
// ceiling. The contenders take turns over several rounds, each round starting with a different
// one, and the median of each is printed with its ratio to LSP's limiter at x4, so that a busy
// machine slows all of them alike. Each one's latency and output sample peak show that it does its
// work on that material.
// Usage: VornLv2Timing <our .lv2 bundle folder>

#include "CpuClock.h"
#include "LoudMaterial.h"

#include "LilvHostedPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vorn
{
namespace
{
constexpr const char* x42Uri = "http://gareus.org/oss/lv2/dpl#stereo";
constexpr const char* lspLimiterUri = "http://lsp-plug.in/plugins/lv2/limiter_stereo";
constexpr double rate = 48000.0;
constexpr float ceilingDb = -1.0f;    // our ceiling and x42's threshold
constexpr int framesPerPass = 480000; // ten seconds
constexpr int rounds = 9;
constexpr int blockSizes[] = { 512, 64 };
constexpr const char* modeNames[] = { "HARD", "CLASSIC", "PRO", "HYBRID" }; // in "modo" order

struct Peer
{
    const char* name;
    const char* uri;
    std::vector<std::pair<const char*, float>> controls; // by port symbol
};

// The first LSP row is the one every ratio is taken against. Its "ovs" values: 16 is "Full x4(3L)",
// 20 "Full x8(3L)"; "th" is a gain.
const float thresholdGain = std::pow (10.0f, ceilingDb / 20.0f);
const Peer peers[] = {
    { "LSP limiter, full x4", lspLimiterUri, { { "th", thresholdGain }, { "ovs", 16.0f } } },
    { "LSP limiter, full x8", lspLimiterUri, { { "th", thresholdGain }, { "ovs", 20.0f } } },
    { "x42-dpl, true peak", x42Uri, { { "threshold", ceilingDb }, { "truepeak", 1.0f } } },
};

// Our settings: x1, which a user would weigh against a plain limiter, x4 in both phases, the
// default quality, against limiters that oversample as much, and x16 in linear phase, four times
// their oversampling.
struct OurSetting
{
    int qualityIndex;
    bool minimumPhase;
};
constexpr OurSetting ourSettings[] = { { 0, false }, { 2, false }, { 2, true }, { 4, false } };

struct Contender
{
    std::string name;
    std::unique_ptr<LilvHostedPlugin> plugin;
    std::vector<double> nsPerFrame; // one per round
    double outputPeakDb = 0.0;      // of its last pass
};

using Planar = std::vector<std::vector<float>>;

Planar planarMaterial()
{
    const auto signal = loudMaterial (ceilingDb, framesPerPass);
    Planar planar;
    for (const auto& channel : signal.channels)
        planar.emplace_back (channel.begin(), channel.end());
    return planar;
}

// Runs silence until a change of quality has been switched in and faded in, which shows as a
// latency that then holds. The host declares offline processing, where the plug-in builds the new
// engine within its first run, so the latency may be the new one from the first run on: it is
// compared with the port's value before any run, which the plug-in has not written yet.
bool settleQuality (LilvHostedPlugin& plugin, int blockSize)
{
    constexpr int stableRuns = 20, maximumRuns = 2000;
    std::vector<float> silence (static_cast<size_t> (2 * blockSize), 0.0f);
    float* channels[2] = { silence.data(), silence.data() + blockSize };
    const float initial = plugin.latency();
    float last = initial;
    for (int stable = 0, runs = 0; runs < maximumRuns; ++runs)
    {
        plugin.run (channels, channels, blockSize);
        stable = plugin.latency() != initial && plugin.latency() == last ? stable + 1 : 0;
        if (stable == stableRuns)
            return true;
        last = plugin.latency();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return false;
}

// CPU nanoseconds per stereo frame for one pass over the material, in place.
double timePass (LilvHostedPlugin& plugin, const Planar& material, Planar& work, int blockSize)
{
    work = material;
    const double start = threadSeconds();
    for (int offset = 0; offset < framesPerPass; offset += blockSize)
    {
        const int frames = std::min (blockSize, framesPerPass - offset);
        float* channels[2] = { work[0].data() + offset, work[1].data() + offset };
        plugin.run (channels, channels, frames);
    }
    return 1e9 * (threadSeconds() - start) / framesPerPass;
}

double samplePeakDb (const Planar& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio)
        for (float sample : channel)
            peak = std::max (peak, std::abs (sample));
    return 20.0 * std::log10 (std::max (static_cast<double> (peak), 1e-10));
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

std::string describe (OurSetting setting, int mode)
{
    const auto phase = setting.qualityIndex == 0 ? "" : setting.minimumPhase ? " minimum"
                                                                             : " linear";
    return "Vorn x" + std::to_string (1 << setting.qualityIndex) + phase + " " + modeNames[mode];
}

float defaultOf (const LilvHostedPlugin& plugin, const std::string& parameterUri)
{
    for (const auto& parameter : plugin.parameters())
        if (parameter.uri == parameterUri)
            return parameter.defaultValue;
    return -1.0f;
}

// The plug-in starts in its default quality and phase: asking for them changes nothing to wait for.
bool isDefault (const LilvHostedPlugin& plugin, OurSetting setting)
{
    return defaultOf (plugin, VORN_LV2_URI ":calidad") == static_cast<float> (setting.qualityIndex)
           && (defaultOf (plugin, VORN_LV2_URI ":fase") > 0.5f) == setting.minimumPhase;
}

bool addContenders (std::vector<Contender>& contenders, const std::string& bundle, int blockSize)
{
    for (const auto& peer : peers)
    {
        auto plugin = std::make_unique<LilvHostedPlugin> ("", peer.uri, rate, blockSize);
        bool controlsSet = plugin->ok();
        for (const auto& [symbol, value] : peer.controls)
            controlsSet = controlsSet && plugin->setControl (symbol, value);
        if (! controlsSet)
        {
            std::fprintf (stderr, "%s cannot be set up: %s\n", peer.name, plugin->ok() ? "a control port is missing" : plugin->error().c_str());
            return false;
        }
        contenders.push_back ({ peer.name, std::move (plugin), {} });
    }

    for (const auto setting : ourSettings)
        for (int mode = 0; mode < static_cast<int> (std::size (modeNames)); ++mode)
        {
            auto ours = std::make_unique<LilvHostedPlugin> (bundle, VORN_LV2_URI, rate, blockSize);
            if (! ours->ok())
            {
                std::fprintf (stderr, "%s\n", ours->error().c_str());
                return false;
            }
            ours->setParameter (VORN_LV2_URI ":modo", static_cast<float> (mode));
            ours->setParameter (VORN_LV2_URI ":techo", ceilingDb);
            ours->setParameter (VORN_LV2_URI ":calidad", static_cast<float> (setting.qualityIndex));
            ours->setParameter (VORN_LV2_URI ":fase", setting.minimumPhase ? 1.0f : 0.0f);
            if (! isDefault (*ours, setting) && ! settleQuality (*ours, blockSize))
            {
                std::fprintf (stderr, "the plug-in never switched to %s\n", describe (setting, mode).c_str());
                return false;
            }
            contenders.push_back ({ describe (setting, mode), std::move (ours), {} });
        }
    return true;
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <our .lv2 bundle folder>\n", argv[0]);
        return 2;
    }

    const auto material = planarMaterial();
    Planar work;
    std::printf ("48 kHz stereo, %d s of material peaking 6 dB over a %g dB ceiling, %d rounds; "
                 "median CPU time per stereo frame\n\n",
                 framesPerPass / static_cast<int> (rate), static_cast<double> (ceilingDb), rounds);
    std::printf ("| block | plug-in | ns/frame | ratio to LSP x4 | latency | output sample peak dBFS |\n|---|---|---|---|---|---|\n");

    for (int blockSize : blockSizes)
    {
        std::vector<Contender> contenders;
        if (! addContenders (contenders, argv[1], blockSize))
            return 1;
        for (auto& contender : contenders) // once untimed: every buffer touched, every state settled
            timePass (*contender.plugin, material, work, blockSize);

        for (int round = 0; round < rounds; ++round)
            for (size_t turn = 0; turn < contenders.size(); ++turn)
            {
                auto& contender = contenders[(turn + static_cast<size_t> (round)) % contenders.size()];
                contender.nsPerFrame.push_back (timePass (*contender.plugin, material, work, blockSize));
                contender.outputPeakDb = samplePeakDb (work);
            }

        const double reference = median (contenders.front().nsPerFrame);
        for (const auto& contender : contenders)
        {
            const double ns = median (contender.nsPerFrame);
            std::printf ("| %d | %s | %.1f | %.2f | %g | %.2f |\n", blockSize, contender.name.c_str(), ns, ns / reference,
                         static_cast<double> (contender.plugin->latency()), contender.outputPeakDb);
        }
    }
    return 0;
}
