#pragma once

#include "BatchPlan.h"

namespace vorn
{
// Renders the plan's jobs, up to `parallel` at a time, each on a thread of its own with a processor
// of its own. Processors are made and set up, and pictures painted, on the calling thread, the
// message thread. Prints the plan's notices first, each file's summary or failure as it completes,
// the progress meanwhile and a tally after a batch; writes the JSON summary when asked for.
// Returns how many jobs failed; a failure never stops the other jobs.
int runBatch (const BatchPlan& plan, const RenderOptions& options, int parallel);
} // namespace vorn
