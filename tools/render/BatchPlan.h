#pragma once

#include "RenderOptions.h"

#include <vector>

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
    juce::String error; // a usage error: nothing is rendered
};

// IN OUT, or with an output folder every input file and every audio file of every input folder,
// each written under its own name. Paths are relative to the working folder. An output that
// would overwrite an input, or the output of an earlier job, makes that job fail.
BatchPlan planJobs (const RenderOptions& options);
