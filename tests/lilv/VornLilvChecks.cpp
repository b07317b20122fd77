// What an LV2 host sees of the built bundle, through lilv: the parameter values the plug-in tells
// it, renders while the host is offline, the parameters' control ports, and the latency port while
// it is not offline.
// Usage: VornLilvChecks <bundle folder> <plug-in URI> values|offline|ports|latency [seed]
// Exits 0 when every check passed; prints one line per failed check.

#include "LilvHostedPlugin.h"

#include "dsp/StandardTruePeak.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace vorn
{
namespace
{
constexpr int stereo = 2;
constexpr int maxBlockLength = 4096;

int failures = 0;

void check (bool condition, const std::string& what)
{
    if (! condition)
    {
        std::printf ("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

using Planar = std::vector<std::vector<float>>;

// Runs the audio through in place, in blocks of the lengths `nextLength` gives. `afterRun` sees each
// block's start and length once the plug-in has run it.
template <typename NextLength, typename AfterRun>
void runInBlocks (LilvHostedPlugin& plugin, Planar& audio, NextLength&& nextLength, AfterRun&& afterRun)
{
    const int frames = static_cast<int> (audio[0].size());
    for (int start = 0; start < frames;)
    {
        const int length = std::min (nextLength(), frames - start);
        float* channels[stereo] = { audio[0].data() + start, audio[1].data() + start };
        plugin.run (channels, channels, length);
        afterRun (start, length);
        start += length;
    }
}

template <typename NextLength>
void runInBlocks (LilvHostedPlugin& plugin, Planar& audio, NextLength&& nextLength)
{
    runInBlocks (plugin, audio, nextLength, [] (int, int) {});
}

std::string describe (const std::map<std::string, float>& values)
{
    std::string text;
    for (const auto& [uri, value] : values)
        text += " " + uri.substr (uri.rfind (':') + 1) + "=" + std::to_string (value);
    return text;
}

// ---------------------------------------------------------------------------------------------
// values: the plug-in tells the host every parameter's value.

// The last value sent for each parameter, over `runs` silent runs.
std::map<std::string, float> valuesSentOver (LilvHostedPlugin& plugin, int runs = 1)
{
    constexpr int length = 64;
    std::vector<float> silence (stereo * length, 0.0f);
    float* channels[stereo] = { silence.data(), silence.data() + length };
    std::map<std::string, float> sent;
    for (int i = 0; i < runs; ++i)
    {
        plugin.run (channels, channels, length);
        for (const auto& [uri, value] : plugin.takeSentValues())
            sent[uri] = value;
    }
    return sent;
}

void expectValues (const std::map<std::string, float>& sent, const std::map<std::string, float>& expected, const std::string& when)
{
    constexpr float tolerance = 1e-4f; // the ceiling and gain snap to steps of 0.01
    bool equal = sent.size() == expected.size();
    for (const auto& [uri, value] : expected)
        equal = equal && sent.count (uri) == 1 && std::abs (sent.at (uri) - value) <= tolerance;
    check (equal, when + ": the plug-in sent" + describe (sent) + ", expected" + describe (expected));
}

// A value away from the parameter's default: its last choice, or a point inside its range.
float awayFromDefault (const LilvHostedPlugin::Parameter& parameter)
{
    const float value = parameter.stepped ? parameter.maximum : parameter.minimum + 0.3f * (parameter.maximum - parameter.minimum);
    return parameter.defaultValue == value ? parameter.minimum : value;
}

void checkValues (const std::string& bundle, const std::string& uri)
{
    constexpr double rate = 48000.0;
    LilvHostedPlugin original (bundle, uri, rate, maxBlockLength);
    check (original.ok(), original.error());
    if (! original.ok())
        return;

    std::map<std::string, float> defaults, chosen;
    for (const auto& parameter : original.parameters())
        defaults[parameter.uri] = parameter.defaultValue;
    check (defaults.size() == 9, "the plug-in declares " + std::to_string (defaults.size()) + " parameters");
    expectValues (valuesSentOver (original), defaults, "after instantiation");

    for (const auto& parameter : original.parameters())
    {
        chosen[parameter.uri] = awayFromDefault (parameter);
        original.setParameter (parameter.uri, chosen[parameter.uri]);
    }
    valuesSentOver (original);
    original.requestValues();
    expectValues (valuesSentOver (original), chosen, "asked with patch:Get");
    const auto state = original.savedState();
    check (! state.empty(), "the state could not be saved");

    LilvHostedPlugin reopened (bundle, uri, rate, maxBlockLength);
    check (reopened.ok(), reopened.error());
    if (! reopened.ok())
        return;
    valuesSentOver (reopened);
    check (reopened.restoreState (state), "the saved state could not be read back");
    expectValues (valuesSentOver (reopened), chosen, "after a state restore");
    reopened.requestValues();
    expectValues (valuesSentOver (reopened), chosen, "asked with patch:Get after a state restore");
    check (valuesSentOver (reopened, 4).empty(), "values are sent again without a change or a request");
}

// ---------------------------------------------------------------------------------------------
// offline: with the host rendering offline, settings sent with the first block are in force from
// its first sample, and the render does not depend on how the host cuts it into blocks.

struct OfflineCase
{
    std::string name;
    int quality, renderQuality; // choice indices; render quality 0 = same as live
    bool minimumPhase;
    // Where a minimum-phase filter puts an impulse's largest sample: on the reported latency or
    // one later (it has no single delay; the latency aligns the low frequencies).
    int impulseSpread;
};

constexpr double offlineRate = 48000.0;
constexpr float offlineCeilingDb = -6.0f;
constexpr double truePeakToleranceDb = 0.02; // the guarantee from x2 up, by a standard meter

struct OfflineRender
{
    Planar audio;
    float firstLatency = -1.0f, lastLatency = -1.0f;
};

// Loud programme: two sines and noise, well above full scale.
Planar loudMaterial (int frames)
{
    Planar audio (stereo, std::vector<float> (static_cast<size_t> (frames)));
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.4f, 0.4f);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < stereo; ++ch)
            audio[static_cast<size_t> (ch)][static_cast<size_t> (i)] = static_cast<float> (1.2 * std::sin (2.0 * M_PI * 97.0 * i / offlineRate + ch) + 0.5 * std::sin (2.0 * M_PI * 5311.0 * i / offlineRate)) + noise (random);
    return audio;
}

template <typename NextLength>
OfflineRender renderOffline (const std::string& bundle, const std::string& uri, const OfflineCase& setting, Planar input, NextLength&& nextLength)
{
    LilvHostedPlugin plugin (bundle, uri, offlineRate, maxBlockLength);
    check (plugin.ok(), plugin.error());
    if (! plugin.ok())
        return {};
    plugin.setFreeWheeling (true);
    plugin.setParameter (uri + ":techo", offlineCeilingDb);
    plugin.setParameter (uri + ":calidad", static_cast<float> (setting.quality));
    plugin.setParameter (uri + ":calidad_render", static_cast<float> (setting.renderQuality));
    plugin.setParameter (uri + ":fase", setting.minimumPhase ? 1.0f : 0.0f);

    OfflineRender render;
    runInBlocks (plugin, input, nextLength, [&] (int start, int) {
        if (start == 0)
            render.firstLatency = plugin.latency();
    });
    render.lastLatency = plugin.latency();
    render.audio = std::move (input);
    return render;
}

bool identical (const Planar& a, const Planar& b)
{
    return a == b; // bit for bit: the same floats in the same places
}

void checkOffline (const std::string& bundle, const std::string& uri)
{
    const std::vector<OfflineCase> cases {
        { "render quality x16, linear phase", 2, 5, false, 0 },
        { "quality x8, minimum phase", 3, 0, true, 1 },
    };
    const int frames = static_cast<int> (offlineRate);
    const auto fixedBlocks = [] { return 512; };

    for (const auto& setting : cases)
    {
        const auto first = renderOffline (bundle, uri, setting, loudMaterial (frames), fixedBlocks);
        const auto second = renderOffline (bundle, uri, setting, loudMaterial (frames), fixedBlocks);
        std::mt19937 random (11);
        std::uniform_int_distribution<int> lengths (1, maxBlockLength);
        const auto randomBlocks = renderOffline (bundle, uri, setting, loudMaterial (frames), [&] { return lengths (random); });
        if (first.audio.empty() || second.audio.empty() || randomBlocks.audio.empty())
            return;

        check (identical (first.audio, second.audio), setting.name + ": two offline renders differ");
        check (identical (first.audio, randomBlocks.audio), setting.name + ": a render in random blocks differs from one in blocks of 512");
        check (first.firstLatency == first.lastLatency,
               setting.name + ": the latency port moved from " + std::to_string (first.firstLatency) + " to " + std::to_string (first.lastLatency));

        // From the first sample on: nothing over the ceiling, by sample and by a standard meter.
        const float ceiling = std::pow (10.0f, offlineCeilingDb / 20.0f);
        const int opening = static_cast<int> (0.002 * offlineRate) + static_cast<int> (first.lastLatency);
        float openingPeak = 0.0f;
        for (const auto& channel : first.audio)
            for (int i = 0; i < opening; ++i)
                openingPeak = std::max (openingPeak, std::abs (channel[static_cast<size_t> (i)]));
        check (openingPeak <= ceiling, setting.name + ": the first 2 ms of output peak at " + std::to_string (20.0f * std::log10 (openingPeak)) + " dBFS");
        std::vector<std::vector<double>> measured;
        for (const auto& channel : first.audio)
            measured.emplace_back (channel.begin(), channel.end());
        const double truePeakDb = 20.0 * std::log10 (standardTruePeak (measured, offlineRate));
        std::printf ("%s: latency %g, true peak %.3f dBTP (ceiling %.1f)\n", setting.name.c_str(), static_cast<double> (first.lastLatency),
                     truePeakDb, static_cast<double> (offlineCeilingDb));
        check (truePeakDb <= offlineCeilingDb + truePeakToleranceDb, setting.name + ": true peak " + std::to_string (truePeakDb) + " dBTP");

        // An impulse 0.1 s in comes out at the latency the port reported with the first block.
        const int impulseAt = static_cast<int> (0.1 * offlineRate);
        Planar impulse (stereo, std::vector<float> (static_cast<size_t> (frames / 4), 0.0f));
        for (auto& channel : impulse)
            channel[static_cast<size_t> (impulseAt)] = 0.25f;
        const auto response = renderOffline (bundle, uri, setting, impulse, fixedBlocks);
        if (response.audio.empty())
            return;
        const auto& left = response.audio[0];
        const int peakAt = static_cast<int> (std::max_element (left.begin(), left.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); })
                                             - left.begin());
        const int delay = peakAt - impulseAt;
        check (delay >= static_cast<int> (response.firstLatency) && delay <= static_cast<int> (response.firstLatency) + setting.impulseSpread,
               setting.name + ": the impulse came out " + std::to_string (delay) + " samples late, the port said "
                   + std::to_string (response.firstLatency) + " with the first block");
    }
}

// ---------------------------------------------------------------------------------------------
// ports: the parameters are control ports. A port the host moves sets its parameter; a state saved
// with the ports' values comes back whole; ports the host leaves alone do not overwrite a state
// restored without them.

void checkPortsLimitTheAudio (const std::string& bundle, const std::string& uri)
{
    LilvHostedPlugin plugin (bundle, uri, offlineRate, maxBlockLength);
    check (plugin.ok(), plugin.error());
    if (! plugin.ok())
        return;
    check (plugin.setControl ("techo", offlineCeilingDb), "no control port techo");
    auto audio = loudMaterial (static_cast<int> (offlineRate / 2));
    runInBlocks (plugin, audio, [] { return 512; });
    std::vector<std::vector<double>> measured;
    for (const auto& channel : audio)
        measured.emplace_back (channel.begin(), channel.end());
    const double truePeakDb = 20.0 * std::log10 (standardTruePeak (measured, offlineRate));
    std::printf ("ceiling port at %.1f dB: output %.3f dBTP\n", static_cast<double> (offlineCeilingDb), truePeakDb);
    check (truePeakDb <= offlineCeilingDb + truePeakToleranceDb && truePeakDb >= offlineCeilingDb - 0.5,
           "with the ceiling port at " + std::to_string (offlineCeilingDb) + " dB the output reads " + std::to_string (truePeakDb) + " dBTP");
}

std::map<std::string, float> valuesAskedFor (LilvHostedPlugin& plugin)
{
    valuesSentOver (plugin);
    plugin.requestValues();
    return valuesSentOver (plugin);
}

void checkPortsCarryTheValues (const std::string& bundle, const std::string& uri)
{
    constexpr double rate = 48000.0;
    LilvHostedPlugin original (bundle, uri, rate, maxBlockLength), reopened (bundle, uri, rate, maxBlockLength),
        restoredAlone (bundle, uri, rate, maxBlockLength);
    for (const auto* plugin : { &original, &reopened, &restoredAlone })
        check (plugin->ok(), plugin->error());
    if (! original.ok() || ! reopened.ok() || ! restoredAlone.ok())
        return;

    std::map<std::string, float> chosen;
    for (const auto& parameter : original.parameters())
        original.setControl (parameter.symbol, chosen[parameter.uri] = awayFromDefault (parameter));
    expectValues (valuesAskedFor (original), chosen, "set through the control ports");

    check (reopened.restoreState (original.savedState (LilvHostedPlugin::Ports::included), LilvHostedPlugin::Ports::included),
           "the state saved with its ports could not be read back");
    expectValues (valuesAskedFor (reopened), chosen, "a state saved and restored with its ports");

    // A host that moved its ports, then restores a state without them: the ports it did not move
    // again leave the restored values alone; a port it moves afterwards sets its parameter.
    for (const auto& parameter : restoredAlone.parameters())
    {
        const float between = parameter.minimum + 0.6f * (parameter.maximum - parameter.minimum);
        restoredAlone.setControl (parameter.symbol, parameter.stepped ? std::round (between) : between);
    }
    valuesSentOver (restoredAlone);
    check (restoredAlone.restoreState (original.savedState()), "the state could not be read back");
    expectValues (valuesAskedFor (restoredAlone), chosen, "a state restored without its ports, the ports not moved since");

    constexpr float movedCeiling = -3.5f;
    restoredAlone.setControl ("techo", movedCeiling);
    check (valuesSentOver (restoredAlone).empty(), "the plug-in sends back the value of a port the host moved");
    auto expected = chosen;
    expected[uri + ":techo"] = movedCeiling;
    expectValues (valuesAskedFor (restoredAlone), expected, "the ceiling port moved after the restore");

    // A port that holds no number leaves its parameter as it was.
    restoredAlone.setControl ("techo", std::nanf (""));
    expectValues (valuesAskedFor (restoredAlone), expected, "the ceiling port set to NaN");
}

void checkPorts (const std::string& bundle, const std::string& uri)
{
    checkPortsLimitTheAudio (bundle, uri);
    checkPortsCarryTheValues (bundle, uri);
}

// ---------------------------------------------------------------------------------------------
// latency: in a host that is not offline, the latency port matches the audio of every block,
// across quality switches made while the host runs faster than the plug-in's message thread.

constexpr float impulseHeight = 0.25f;
constexpr int impulseSpacing = 2048;  // longer than any latency at the qualities used here
constexpr int highestQualityHere = 5; // x32: keeps the run cheap at 192 kHz

void checkLatencyCase (const std::string& bundle, const std::string& uri, double rate, const std::vector<int>& qualities)
{
    std::string name = std::to_string (static_cast<int> (rate)) + " Hz, qualities";
    for (const int q : qualities)
        name += " x" + std::to_string (1 << q);
    LilvHostedPlugin plugin (bundle, uri, rate, maxBlockLength);
    check (plugin.ok(), plugin.error());
    if (! plugin.ok())
        return;
    plugin.setFreeWheeling (false);

    constexpr int blockLength = 256, blocksPerQuality = 64;
    constexpr int segment = blocksPerQuality * blockLength;
    const int frames = segment * static_cast<int> (qualities.size());
    Planar audio (stereo, std::vector<float> (static_cast<size_t> (frames), 0.0f));
    for (int i = impulseSpacing / 2; i < frames; i += impulseSpacing)
        for (auto& channel : audio)
            channel[static_cast<size_t> (i)] = impulseHeight;

    float previousLatency = -1.0f;
    int checkedImpulses = 0, latencyChanges = 0;
    std::vector<float> latencies;
    runInBlocks (
        plugin, audio,
        [&] {
            // Time for the plug-in's message thread to build each engine (32 ms per quality), far
            // less than the audio lasts.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
            return blockLength;
        },
        [&] (int start, int length) {
            const float latency = plugin.latency();
            if (start + length < frames && (start + length) % segment < blockLength)
                plugin.setParameter (uri + ":calidad", static_cast<float> (qualities[static_cast<size_t> ((start + length) / segment)]));
            if (latency != previousLatency)
            {
                latencyChanges += previousLatency >= 0.0f ? 1 : 0;
                previousLatency = latency;
                return; // the block of the switch: it fades to silence
            }
            for (int i = start; i < start + length; ++i)
            {
                if (std::abs (audio[0][static_cast<size_t> (i)]) < impulseHeight / 2)
                    continue;
                const int source = i - static_cast<int> (latency);
                check (source >= 0 && source % impulseSpacing == impulseSpacing / 2,
                       name + ": at sample " + std::to_string (i) + " an impulse arrives " + std::to_string ((i - impulseSpacing / 2) % impulseSpacing)
                           + " samples after one was sent, the port says " + std::to_string (latency));
                ++checkedImpulses;
            }
        });
    std::printf ("%s: %d impulses checked, %d latency changes\n", name.c_str(), checkedImpulses, latencyChanges);
    check (checkedImpulses > frames / impulseSpacing / 2, name + ": too few impulses came through to check");
    check (latencyChanges > 0, name + ": the latency never changed");
}

void checkLatency (const std::string& bundle, const std::string& uri, unsigned seed)
{
    const double rates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    std::mt19937 random (seed);
    std::uniform_int_distribution<size_t> rateIndex (0, std::size (rates) - 1);
    std::uniform_int_distribution<int> quality (0, highestQualityHere);
    constexpr int cases = 4, switches = 4;
    for (int c = 0; c < cases; ++c)
    {
        std::vector<int> qualities { 2 }; // the default quality first, then switches
        while (static_cast<int> (qualities.size()) <= switches)
        {
            const int next = quality (random);
            if (next != qualities.back())
                qualities.push_back (next);
        }
        checkLatencyCase (bundle, uri, rates[rateIndex (random)], qualities);
    }
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf (stderr, "usage: %s <bundle folder> <plug-in URI> values|offline|ports|latency [seed]\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1], uri = argv[2], what = argv[3];
    if (what == "values")
        checkValues (bundle, uri);
    else if (what == "offline")
        checkOffline (bundle, uri);
    else if (what == "ports")
        checkPorts (bundle, uri);
    else if (what == "latency")
    {
        const unsigned seed = argc == 5 ? static_cast<unsigned> (std::stoul (argv[4])) : std::random_device {}();
        std::printf ("seed %u (pass it as the fourth argument to repeat this run)\n", seed);
        checkLatency (bundle, uri, seed);
    }
    else
    {
        std::fprintf (stderr, "unknown check %s\n", what.c_str());
        return 2;
    }
    std::printf ("%s\n", failures == 0 ? "all checks passed" : "checks FAILED");
    return failures == 0 ? 0 : 1;
}
