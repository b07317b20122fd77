#include "BatchRunner.h"

#include "FileRender.h"
#include "ProcessorSettings.h"
#include "RenderPicture.h"
#include "Summary.h"

#include "dsp/PluginProcessor.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr auto progressInterval = std::chrono::milliseconds (100);
// Work done sooner than this shows no bar at all.
constexpr auto progressDelay = std::chrono::milliseconds (500);

struct RunningJob
{
    explicit RunningJob (const JobPlan& job) : plan (job) {}

    const JobPlan& plan;
    std::unique_ptr<VornAudioProcessor> processor;
    std::atomic<float> progress { 0.0f };
    RenderResult result;
    std::thread thread;
    bool finished = false; // guarded by the runner's mutex
};

class Runner
{
public:
    Runner (const std::vector<JobPlan>& jobList, const RenderOptions& renderOptions, int parallelJobs)
        : jobs (jobList), options (renderOptions), parallel (juce::jmax (1, parallelJobs))
    {
    }

    int run()
    {
        while (next < jobs.size() || ! running.empty())
        {
            startJobs();
            waitForProgress();
            completeFinishedJobs();
            showProgress();
        }
        bar.clear();
        return failures;
    }

private:
    void startJobs()
    {
        while (running.size() < static_cast<size_t> (parallel) && next < jobs.size())
        {
            const auto& plan = jobs[next++];
            if (plan.error.isNotEmpty())
            {
                fail (plan, plan.error);
                continue;
            }

            auto job = std::make_unique<RunningJob> (plan);
            job->processor = std::make_unique<VornAudioProcessor>();
            ProcessorSettings::apply (*job->processor, options);
            job->thread = std::thread ([this, raw = job.get()] { render (*raw); });
            running.push_back (std::move (job));
        }
    }

    void render (RunningJob& job)
    {
        RenderResult result;
        try
        {
            result = renderFile (*job.processor, job.plan.input, job.plan.output, options.bits, job.progress);
        }
        catch (const std::exception& e)
        {
            result.error = juce::String ("internal error: ") + e.what();
        }

        const std::lock_guard<std::mutex> lock (mutex);
        job.result = std::move (result);
        job.finished = true;
        wake.notify_one();
    }

    void waitForProgress()
    {
        std::unique_lock<std::mutex> lock (mutex);
        wake.wait_for (lock, progressInterval, [this] {
            for (const auto& job : running)
                if (job->finished)
                    return true;
            return false;
        });
    }

    void completeFinishedJobs()
    {
        for (auto it = running.begin(); it != running.end();)
        {
            bool finished = false;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                finished = (*it)->finished;
            }
            if (! finished)
            {
                ++it;
                continue;
            }

            auto& job = **it;
            job.thread.join();
            complete (job);
            it = running.erase (it);
        }
    }

    void complete (RunningJob& job)
    {
        auto& result = job.result;
        if (result.succeeded() && job.plan.picture != juce::File())
            if (const auto error = writePicture (*job.processor, result, job.plan); error.isNotEmpty())
                result.error = "the audio was written, but not the picture: " + error;

        if (result.succeeded())
        {
            bar.print (stdout, Summary::describe (job.plan, result, ProcessorSettings::describe (*job.processor)));
            ++completed;
        }
        else
        {
            fail (job.plan, result.error);
        }
    }

    void fail (const JobPlan& plan, const juce::String& error)
    {
        bar.print (stderr, Summary::failure (plan, error));
        ++failures;
        ++completed;
    }

    void showProgress()
    {
        if (std::chrono::steady_clock::now() - started < progressDelay)
            return;
        float done = static_cast<float> (completed);
        for (const auto& job : running)
            done += job->progress.load();
        bar.show (done / static_cast<float> (juce::jmax<size_t> (1, jobs.size())), completed, static_cast<int> (jobs.size()));
    }

    const std::vector<JobPlan>& jobs;
    const RenderOptions& options;
    const int parallel;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    size_t next = 0;
    int completed = 0;
    int failures = 0;
    std::vector<std::unique_ptr<RunningJob>> running;
    std::mutex mutex;
    std::condition_variable wake;
    ProgressBar bar;
};
} // namespace

int runBatch (const std::vector<JobPlan>& jobs, const RenderOptions& options, int parallel)
{
    return Runner (jobs, options, parallel).run();
}
