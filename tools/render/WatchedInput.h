#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{
// A file input stream that notices when the file comes up short: a read that returns less than
// asked for before the end the file had when it was opened (the file was cut while being read).
// JUCE's readers fill such gaps with silence; the render checks this after every read instead.
class WatchedInput : public juce::InputStream
{
public:
    explicit WatchedInput (const juce::File& file) : stream (file), sizeAtOpen (stream.getTotalLength()) {}

    bool openedOk() const noexcept { return stream.openedOk(); }
    bool cameUpShort() const noexcept { return shortRead; }
    juce::int64 openedSize() const noexcept { return sizeAtOpen; }

    juce::int64 getTotalLength() override { return sizeAtOpen; }
    bool isExhausted() override { return stream.isExhausted(); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool setPosition (juce::int64 position) override { return stream.setPosition (position); }

    int read (void* destination, int bytes) override
    {
        const auto before = stream.getPosition();
        const int got = stream.read (destination, bytes);
        if (got < bytes && before + juce::jmax (got, 0) < sizeAtOpen)
            shortRead = true;
        return got;
    }

private:
    juce::FileInputStream stream;
    const juce::int64 sizeAtOpen;
    bool shortRead = false;
};
} // namespace vorn
