// Writes the demo loop: four bars of a loud drum-like pattern at 120 bpm (kick, snare, hats), made
// up here from sine sweeps and noise, in 48 kHz stereo 32-bit float WAV. It is mastered too loud on
// purpose: the hits go over 0 dBFS, and the mix is clipped at the sample level at +2 dBFS, which
// leaves inter-sample peaks higher still. The same file comes out on every run.
//
// Usage: VornDemoLoop <output.wav>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace vorn
{
namespace
{
constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr double beatsPerMinute = 120.0;
constexpr int bars = 4;
constexpr int sixteenthsPerBar = 16;
constexpr double pi = 3.14159265358979323846;
constexpr float sampleClip = 1.2589f; // +2 dBFS

// A fixed-seed generator, so the file is the same everywhere.
class Noise
{
public:
    explicit Noise (uint32_t seed) : state (seed) {}

    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double> (state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state;
};

using Mix = std::vector<std::vector<float>>;

void add (Mix& mix, int channel, int position, double value)
{
    if (position >= 0 && position < static_cast<int> (mix[static_cast<size_t> (channel)].size()))
        mix[static_cast<size_t> (channel)][static_cast<size_t> (position)] += static_cast<float> (value);
}

// A falling sine sweep with a click on top.
void kick (Mix& mix, int start, double level, Noise& noise)
{
    double phase = 0.0;
    for (int i = 0; i < sampleRate / 2; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        phase += 2.0 * pi * (45.0 + 110.0 * std::exp (-t / 0.03)) / sampleRate;
        const double value = level * (std::sin (phase) * std::exp (-t / 0.22) + 0.3 * noise.next() * std::exp (-t / 0.002));
        for (int ch = 0; ch < channels; ++ch)
            add (mix, ch, start + i, value);
    }
}

// A noise burst, different in each channel, over a short tone.
void snare (Mix& mix, int start, double level, Noise& noise)
{
    for (int i = 0; i < sampleRate / 3; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double tone = 0.6 * std::sin (2.0 * pi * 185.0 * t) * std::exp (-t / 0.06);
        for (int ch = 0; ch < channels; ++ch)
            add (mix, ch, start + i, level * (tone + 0.8 * noise.next() * std::exp (-t / 0.09)));
    }
}

// Bright noise (its first difference), leaning to one side.
void hat (Mix& mix, int start, double level, double decaySeconds, double pan, Noise& noise)
{
    double previous = 0.0;
    for (int i = 0; i < static_cast<int> (decaySeconds * 6.0 * sampleRate); ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double white = noise.next();
        const double value = level * 0.5 * (white - previous) * std::exp (-t / decaySeconds);
        previous = white;
        add (mix, 0, start + i, value * (1.0 - pan));
        add (mix, 1, start + i, value * (1.0 + pan));
    }
}

Mix makeLoop()
{
    const int sixteenth = static_cast<int> (sampleRate * 60.0 / beatsPerMinute / 4.0);
    Mix mix (channels, std::vector<float> (static_cast<size_t> (bars * sixteenthsPerBar * sixteenth), 0.0f));
    Noise noise (0x5eed1234u);
    const double kickLevels[bars] = { 1.25, 1.45, 1.3, 1.7 };
    const double snareLevels[bars] = { 1.05, 1.15, 1.1, 1.35 };

    for (int bar = 0; bar < bars; ++bar)
    {
        const auto at = [&] (int step) { return (bar * sixteenthsPerBar + step) * sixteenth; };
        const auto b = static_cast<size_t> (bar);
        for (const int step : { 0, 8 })
            kick (mix, at (step), kickLevels[b], noise);
        if (bar % 2 == 1)
            kick (mix, at (10), 0.8 * kickLevels[b], noise);
        for (const int step : { 4, 12 })
            snare (mix, at (step), snareLevels[b], noise);
        for (int step = 0; step < sixteenthsPerBar; step += 2)
            hat (mix, at (step), step == 14 ? 0.5 : 0.35, step == 14 ? 0.12 : 0.025, step % 4 == 0 ? -0.3 : 0.3, noise);
    }

    for (auto& channel : mix)
        for (auto& sample : channel)
            sample = std::clamp (sample, -sampleClip, sampleClip);
    return mix;
}

void put32 (std::ofstream& out, uint32_t value)
{
    const char bytes[4] = { static_cast<char> (value), static_cast<char> (value >> 8), static_cast<char> (value >> 16),
                            static_cast<char> (value >> 24) };
    out.write (bytes, 4);
}

void put16 (std::ofstream& out, uint16_t value)
{
    const char bytes[2] = { static_cast<char> (value), static_cast<char> (value >> 8) };
    out.write (bytes, 2);
}

// IEEE float WAV: a format chunk with its (empty) extension size and the fact chunk that
// non-PCM formats carry.
bool writeFloatWav (const std::string& path, const Mix& mix)
{
    constexpr uint16_t floatFormat = 3;
    constexpr uint16_t bytesPerSample = 4;
    const auto frames = static_cast<uint32_t> (mix[0].size());
    const uint32_t dataBytes = frames * channels * bytesPerSample;

    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write ("RIFF", 4);
    put32 (out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out.write ("WAVEfmt ", 8);
    put32 (out, 18);
    put16 (out, floatFormat);
    put16 (out, channels);
    put32 (out, sampleRate);
    put32 (out, sampleRate * channels * bytesPerSample);
    put16 (out, channels * bytesPerSample);
    put16 (out, 8 * bytesPerSample);
    put16 (out, 0);
    out.write ("fact", 4);
    put32 (out, 4);
    put32 (out, frames);
    out.write ("data", 4);
    put32 (out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (const auto& channel : mix)
        {
            uint32_t bits = 0;
            static_assert (sizeof (float) == sizeof (bits));
            std::copy_n (reinterpret_cast<const char*> (&channel[i]), sizeof (bits), reinterpret_cast<char*> (&bits));
            put32 (out, bits);
        }
    out.close();
    return static_cast<bool> (out);
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: VornDemoLoop <output.wav>\n");
        return 2;
    }

    // Written beside the target and renamed, so an interrupted build leaves no partial loop.
    const std::string target = argv[1];
    const std::string partial = target + ".partial";
    if (! writeFloatWav (partial, makeLoop()) || std::rename (partial.c_str(), target.c_str()) != 0)
    {
        std::remove (partial.c_str());
        std::fprintf (stderr, "VornDemoLoop: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
