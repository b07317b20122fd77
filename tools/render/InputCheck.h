#pragma once

#include <juce_core/juce_core.h>

#include <sndfile.h>

namespace vorn
{
// What libsndfile does not tell by itself about an input, before anything is rendered: a header
// that claims more audio than the file holds (libsndfile reads what is there and only notes the
// claim in its header log), a header that claims no audio in front of a file that goes on, and a
// FLAC with damaged frames or a wrong checksum. Also turns libsndfile's refusals into messages
// that say what the file is.
namespace InputCheck
{
// What is wrong with an opened file, as the rest of "<file>: ..." ("is damaged: ..."), or "".
juce::String problemWith (const juce::File& file, const SF_INFO& info, const juce::String& headerLog);

// Why libsndfile could not open the file, from its error and what its header log noted.
juce::String whyUnreadable (const juce::String& libraryError, const juce::String& headerLog);
} // namespace InputCheck
} // namespace vorn
