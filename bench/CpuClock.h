#pragma once

#include <ctime>

namespace vorn
{
// CPU time this thread has run, in seconds: what other processes take from a busy machine is not
// counted. Each read is a system call of about 2 µs here, so timed stretches are kept thousands of
// frames long.
inline double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}
} // namespace vorn
