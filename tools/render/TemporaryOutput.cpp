#include "TemporaryOutput.h"

#include <mutex>

std::unique_ptr<juce::TemporaryFile> makeTemporaryBeside (const juce::File& target)
{
    static std::mutex nameLock;
    const std::scoped_lock lock (nameLock);
    return std::make_unique<juce::TemporaryFile> (target);
}
