#pragma once

#include "BatchPlan.h"

// Renders the jobs, up to `parallel` at a time, each on a thread of its own with a processor of its
// own. Processors are made and set up, and pictures painted, on the calling thread, the message
// thread. Prints each file's summary or failure as it completes, and the progress meanwhile.
// Returns how many jobs failed; a failure never stops the other jobs.
int runBatch (const std::vector<JobPlan>& jobs, const RenderOptions& options, int parallel);
