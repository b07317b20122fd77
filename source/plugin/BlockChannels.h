#pragma once

namespace vorn
{
// One block's channels after the curve (processed in place: limited, then finished for output) and
// the dry input lined up with them. A mono block's second processed channel is a copy of the first,
// for the limiter, which links two channels.
struct BlockChannels
{
    double* processed[2];
    const double* dry[2];
    int count;
};
} // namespace vorn
