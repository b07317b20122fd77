// A second, independent host: renders a generated WAV through the built LV2 bundle with lilv, in one
// mode at every quality, with random block sizes, and checks what comes out.
// Usage: VornLilvRender <bundle folder> <plug-in URI> <output folder> <mode index>
// Exits 0 when every check passed; prints one line per failed check.

#include "LilvHostedPlugin.h"
#include "WavFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace vorn
{
namespace
{
constexpr int sampleRate = 48000;
constexpr int maxBlockLength = 4096;
constexpr double renderSeconds = 0.75;
constexpr float ceilingDb = -3.0f;
constexpr float peakToleranceDb = 0.1f; // the true-peak limiter's guarantee
constexpr int qualityCount = 9;

int failures = 0;

void check (bool condition, const std::string& what)
{
    if (! condition)
    {
        std::printf ("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

bool isValidUtf8 (const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2
                                            : (lead >> 4) == 0xe   ? 3
                                            : (lead >> 3) == 0x1e  ? 4
                                                                   : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char> (text[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}

// Every parameter a host can offer: labels it can show, choices inside the parameter's range.
void checkDeclaredParameters (const LilvHostedPlugin& plugin)
{
    constexpr size_t parameterCount = 9;
    check (plugin.parameters().size() == parameterCount, "the plug-in declares " + std::to_string (plugin.parameters().size()) + " parameters");
    for (const auto& parameter : plugin.parameters())
    {
        check (isValidUtf8 (parameter.label), parameter.uri + ": label is not UTF-8");
        check (parameter.minimum <= parameter.defaultValue && parameter.defaultValue <= parameter.maximum, parameter.uri + ": default outside its range");
        for (const auto& point : parameter.scalePoints)
        {
            check (isValidUtf8 (point.label), parameter.uri + ": choice label is not UTF-8");
            check (parameter.minimum <= point.value && point.value <= parameter.maximum,
                   parameter.uri + ": choice " + point.label + " = " + std::to_string (point.value) + " lies outside the range");
        }
    }
}

// A sweep from 40 Hz to 16 kHz at well above full scale, with noise: every mode clips it hard.
WavAudio generatedInput()
{
    constexpr double startHz = 40.0, endHz = 16000.0, amplitude = 1.6, noise = 0.2;
    WavAudio audio { 2, sampleRate, {} };
    const int frames = static_cast<int> (renderSeconds * sampleRate);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double hz = startHz * std::pow (endHz / startHz, static_cast<double> (i) / frames);
        phase += 2.0 * M_PI * hz / sampleRate;
        for (int ch = 0; ch < 2; ++ch)
            audio.samples.push_back (static_cast<float> (amplitude * std::sin (phase + ch)) + noise * uniform (random));
    }
    return audio;
}

// Runs silence until the latency has stopped moving. The quality asked for before the first block is
// in force from that block; were it built later on the plug-in's message thread instead, the latency
// would move when it is switched in after a fade.
void waitForEngine (LilvHostedPlugin& plugin)
{
    constexpr int blockLength = 512, stableRuns = 20, maximumRuns = 2000;
    std::vector<float> silence (2 * blockLength, 0.0f);
    float* channels[2] = { silence.data(), silence.data() + blockLength };
    plugin.run (channels, channels, blockLength);
    float last = plugin.latency();
    for (int stable = 0, runs = 0; stable < stableRuns && runs < maximumRuns; ++runs)
    {
        plugin.run (channels, channels, blockLength);
        stable = plugin.latency() == last ? stable + 1 : 0;
        last = plugin.latency();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

// Higher qualities have longer filters: the latency never falls as the quality rises.
float previousLatency = 0.0f;

void render (const std::string& bundle, const std::string& uri, const WavAudio& input, int mode, int quality, const std::string& outputPath)
{
    const std::string name = "mode " + std::to_string (mode) + ", quality x" + std::to_string (1 << quality);
    LilvHostedPlugin plugin (bundle, uri, sampleRate, maxBlockLength);
    check (plugin.ok(), name + ": " + plugin.error());
    if (! plugin.ok())
        return;
    if (quality == 0)
        checkDeclaredParameters (plugin);

    plugin.setParameter (uri + ":modo", static_cast<float> (mode));
    plugin.setParameter (uri + ":calidad", static_cast<float> (quality));
    plugin.setParameter (uri + ":techo", ceilingDb);
    waitForEngine (plugin);

    const int frames = input.frames();
    std::vector<float> planar[2] = { std::vector<float> (static_cast<size_t> (frames)), std::vector<float> (static_cast<size_t> (frames)) };
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            planar[ch][static_cast<size_t> (i)] = input.samples[static_cast<size_t> (2 * i + ch)];

    std::mt19937 random (static_cast<unsigned> (mode * qualityCount + quality));
    std::uniform_int_distribution<int> blockLengths (0, maxBlockLength);
    for (int start = 0; start < frames;)
    {
        const int length = std::min (blockLengths (random), frames - start);
        float* channels[2] = { planar[0].data() + start, planar[1].data() + start };
        plugin.run (channels, channels, length);
        start += length;
    }

    WavAudio output { 2, sampleRate, {} };
    float peak = 0.0f;
    double energy = 0.0;
    int badSamples = 0;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            const float sample = planar[ch][static_cast<size_t> (i)];
            output.samples.push_back (sample);
            if (! std::isfinite (sample) || (sample != 0.0f && std::fpclassify (sample) != FP_NORMAL))
                ++badSamples;
            else
                peak = std::max (peak, std::abs (sample));
            energy += static_cast<double> (sample) * sample;
        }
    const float peakDb = 20.0f * std::log10 (std::max (peak, 1e-10f));
    const double rms = std::sqrt (energy / (2.0 * frames));
    std::printf ("%s: latency %g, sample peak %.2f dBFS, rms %.3f\n", name.c_str(), static_cast<double> (plugin.latency()), static_cast<double> (peakDb), rms);

    check (badSamples == 0, name + ": " + std::to_string (badSamples) + " samples are not finite or are denormal");
    check (peakDb <= ceilingDb + peakToleranceDb, name + ": the output peaks at " + std::to_string (peakDb) + " dBFS, over the ceiling");
    check (rms > 0.05, name + ": the output is (nearly) silent");
    check (plugin.latency() > previousLatency || (quality > 0 && plugin.latency() == previousLatency),
           name + ": latency " + std::to_string (plugin.latency()) + " after " + std::to_string (previousLatency) + " at the quality below");
    previousLatency = plugin.latency();
    check (writeWav (outputPath, output), name + ": cannot write " + outputPath);
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: %s <bundle folder> <plug-in URI> <output folder> <mode index>\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1], uri = argv[2], folder = argv[3];
    const int mode = std::stoi (argv[4]);

    // The plug-in hears a file, as a host's render does: generated, written, read back.
    const std::string inputPath = folder + "/input-mode" + std::to_string (mode) + ".wav";
    WavAudio input;
    check (writeWav (inputPath, generatedInput()) && readWav (inputPath, input), "cannot write and read " + inputPath);

    for (int quality = 0; quality < qualityCount && failures == 0; ++quality)
        render (bundle, uri, input, mode, quality,
                folder + "/output-mode" + std::to_string (mode) + "-x" + std::to_string (1 << quality) + ".wav");

    std::printf ("%s\n", failures == 0 ? "all renders passed" : "renders FAILED");
    return failures == 0 ? 0 : 1;
}
