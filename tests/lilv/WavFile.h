#pragma once

#include <string>
#include <vector>

namespace vorn
{
// Interleaved float audio in a WAV file, through libsndfile.
struct WavAudio
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved
    int frames() const { return channels > 0 ? static_cast<int> (samples.size()) / channels : 0; }
};

bool writeWav (const std::string& path, const WavAudio& audio);
bool readWav (const std::string& path, WavAudio& audio);
} // namespace vorn
