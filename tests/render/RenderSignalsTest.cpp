// Interrupted mid-render by any signal that ends it, the program removes its temporary files and
// exits with 128 + the signal.

#include "RenderRun.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
class Signals : public Fixture, public ::testing::WithParamInterface<int>
{
};

TEST_P (Signals, LeaveNothingBehind)
{
    const int signalNumber = GetParam();
    writeWav (file ("in.wav"), sine (2, 4 * 48000, 48000.0, 440.0, 3.0), 48000.0);
    const auto process = start ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--quality", "x256",
                                  "--png", file ("out.png").getFullPathName() });
    ASSERT_NE (awaitTemporaryFile (home.path()), juce::File());
    ASSERT_EQ (::kill (process, signalNumber), 0);

    EXPECT_EQ (waitFor (process), 128 + signalNumber);
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "in.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Interrupted, Signals, ::testing::Values (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM),
                          [] (const auto& instance) { return std::string (::sigabbrev_np (instance.param)); });
} // namespace
} // namespace vorn
