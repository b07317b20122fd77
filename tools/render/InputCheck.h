#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{
// Checks, before anything is rendered, that an input file holds what its header says: a WAV or
// AIFF whose sample data is shorter than its header claims, or a FLAC that decodes to fewer
// samples than its header gives (or with damaged frames or a wrong checksum), is refused. Also
// names the WAV formats that are not read (64-bit float, compressed), which JUCE only refuses.
namespace InputCheck
{
// What is wrong with the file, as the rest of "<file>: ..." ("is damaged: ..."), or "".
juce::String problemWith (const juce::File& file);
} // namespace InputCheck
} // namespace vorn
