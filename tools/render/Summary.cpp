#include "Summary.h"

#include "AudioFiles.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int barWidth = 30;

juce::String channelsText (int channels)
{
    return channels == 1 ? "mono" : "stereo";
}
} // namespace

namespace Summary
{
juce::String decibels (float magnitude)
{
    if (! (magnitude > 0.0f))
        return "-inf";
    const double db = 20.0 * std::log10 (static_cast<double> (magnitude));
    return (db >= 0.0 ? "+" : "") + juce::String (db, 2);
}

juce::String describe (const JobPlan& job, const RenderResult& result, const juce::String& settings)
{
    const double seconds = static_cast<double> (result.length) / result.sampleRate;
    const double latencyMs = 1000.0 * result.latency / result.sampleRate;

    juce::String text;
    text << job.input.getFullPathName() << " -> " << job.output.getFullPathName() << "\n"
         << "  " << juce::String (result.sampleRate, 0) << " Hz, " << channelsText (result.channels) << ", "
         << juce::String (seconds, 3) << " s, " << AudioFiles::describeBits (result.bits) << "\n"
         << "  settings: " << settings << "\n"
         << "  true peak: in " << decibels (result.inputTruePeak) << " dBTP, out " << decibels (result.outputTruePeak)
         << " dBTP; largest cut: " << juce::String (result.largestCutDb, 2) << " dB; latency compensated: "
         << result.latency << " samples (" << juce::String (latencyMs, 2) << " ms)\n";
    if (job.picture != juce::File())
        text << "  picture: " << job.picture.getFullPathName() << "\n";
    return text;
}

juce::String failure (const JobPlan& job, const juce::String& error)
{
    return "vorn-render: " + job.input.getFullPathName() + ": " + error + "\n";
}
} // namespace Summary

ProgressBar::ProgressBar() : enabled (::isatty (STDERR_FILENO) != 0)
{
}

void ProgressBar::show (float fraction, int finished, int total)
{
    if (! enabled)
        return;
    const float clamped = juce::jlimit (0.0f, 1.0f, fraction);
    const int filled = juce::roundToInt (clamped * barWidth);
    const auto line = "\r[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled)
                    + "] " + juce::String (juce::roundToInt (clamped * 100.0f)).paddedLeft (' ', 3) + " %  "
                    + juce::String (finished) + " of " + juce::String (total) + (total == 1 ? " file" : " files");
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
    shown = true;
}

void ProgressBar::clear()
{
    if (! shown)
        return;
    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    shown = false;
}

void ProgressBar::print (std::FILE* stream, const juce::String& text)
{
    clear();
    std::fputs (text.toRawUTF8(), stream);
    std::fflush (stream);
}
