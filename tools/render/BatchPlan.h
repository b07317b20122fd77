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
// An output or picture that is, under any name or link, an input, another output or picture, or
// the JSON file, makes that job fail before anything is written.
BatchPlan planJobs (const RenderOptions& options);
} // namespace vorn
