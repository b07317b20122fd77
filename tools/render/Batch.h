#pragma once

#include "RenderOptions.h"

#include <vector>

namespace vorn
{
// One file to render, where its output and picture go, or why it cannot be rendered.
struct JobPlan
{
    juce::File input;
    juce::File output;
    juce::File picture; // none when no picture is wanted
    juce::String error;
};

struct BatchPlan
{
    std::vector<JobPlan> jobs;
    juce::StringArray notices; // what was left out on purpose (subfolders without --recursive)
    juce::String error;        // a usage error: nothing is rendered
};

// IN OUT, or with an output folder every input file and every audio file of every input folder
// (and, with --recursive, of the folders inside, mirrored under the output folder), each written
// under its own name. Paths are relative to the working folder. Hidden files are never inputs.
// An output or picture that is, under any name or link, an input or another output or picture
// makes that job fail before anything is written; a JSON file that is any of them is a usage error.
BatchPlan planJobs (const RenderOptions& options);

// Renders the plan's jobs, up to `parallel` at a time, each on a thread of its own with a processor
// of its own. Processors are made and set up, and pictures painted, on the calling thread, the
// message thread. Prints the plan's notices first, each file's summary or failure as it completes,
// the progress meanwhile and a tally after a batch; writes the JSON summary when asked for.
// Returns how many jobs failed; a failure never stops the other jobs.
int runBatch (const BatchPlan& plan, const RenderOptions& options, int parallel);
} // namespace vorn
