#include "BatchRunner.h"

#include "FileRender.h"
#include "ProcessorSettings.h"
#include "RenderPicture.h"
#include "Summary.h"
#include "TemporaryOutput.h"

#include "plugin/PluginProcessor.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorn
{
namespace
{
constexpr auto progressInterval = std::chrono::milliseconds (100);
// Work done sooner than this shows no bar at all.
constexpr auto progressDelay = std::chrono::milliseconds (500);

struct RunningJob
{
    RunningJob (const JobPlan& job, size_t position) : plan (job), index (position) {}

    const JobPlan& plan;
    const size_t index;
    std::unique_ptr<VornAudioProcessor> processor;
    std::atomic<float> progress { 0.0f };
    RenderResult result;
    std::thread thread;
    bool finished = false; // guarded by the runner's mutex
};

class Runner
{
public:
    Runner (const BatchPlan& batch, const RenderOptions& renderOptions, int parallelJobs)
        : jobs (batch.jobs), options (renderOptions), parallel (juce::jmax (1, parallelJobs)),
          // With the JSON on standard output, the summaries for people go to standard error.
          summaryStream (renderOptions.json == "-" ? stderr : stdout), jsonEntries (batch.jobs.size())
    {
        for (const auto& notice : batch.notices)
            bar.print (stderr, "vorn-render: " + notice + "\n");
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
        if (jobs.size() > 1)
            bar.print (summaryStream, Summary::tally (completed - failures, failures));
        writeJson();
        return failures;
    }

private:
    void startJobs()
    {
        while (running.size() < static_cast<size_t> (parallel) && next < jobs.size())
        {
            const size_t index = next++;
            const auto& plan = jobs[index];
            if (plan.error.isNotEmpty())
            {
                fail (index, plan.error);
                continue;
            }
            if (const auto error = options.outDir.isNotEmpty() ? makeFolders (plan) : juce::String(); error.isNotEmpty())
            {
                fail (index, error);
                continue;
            }

            auto job = std::make_unique<RunningJob> (plan, index);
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
            const auto settings = ProcessorSettings::describe (*job.processor);
            bar.print (summaryStream, Summary::describe (job.plan, result, settings));
            jsonEntries[job.index] = Summary::toJson (job.plan, result, settings);
            ++completed;
        }
        else
        {
            fail (job.index, result.error);
        }
    }

    void fail (size_t index, const juce::String& error)
    {
        bar.print (stderr, Summary::failure (jobs[index], error));
        jsonEntries[index] = Summary::failureJson (jobs[index], error);
        ++failures;
        ++completed;
    }

    // A batch with --recursive writes into subfolders of the output and picture folders. (A single
    // output's folder must exist: a mistyped folder is not silently made.)
    static juce::String makeFolders (const JobPlan& plan)
    {
        for (const auto& file : { plan.output, plan.picture })
        {
            const auto folder = file.getParentDirectory();
            if (file != juce::File() && ! folder.isDirectory() && ! folder.createDirectory())
                return "cannot create the folder " + folder.getFullPathName();
        }
        return {};
    }

    void writeJson()
    {
        if (options.json.isEmpty())
            return;

        auto* root = new juce::DynamicObject();
        root->setProperty ("rendered", completed - failures);
        root->setProperty ("failed", failures);
        root->setProperty ("files", juce::Array<juce::var> (jsonEntries.data(), static_cast<int> (jsonEntries.size())));
        const auto text = juce::JSON::toString (juce::var (root)) + "\n";

        if (options.json == "-")
        {
            std::fputs (text.toRawUTF8(), stdout);
            std::fflush (stdout);
            return;
        }

        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (options.json);
        TemporaryOutput temporary (target);
        if (! temporary.getFile().replaceWithText (text) || ! temporary.replaceTarget())
        {
            bar.print (stderr, "vorn-render: --json: cannot write " + target.getFullPathName() + "\n");
            ++failures;
        }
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
    std::FILE* const summaryStream;
    std::vector<juce::var> jsonEntries; // by job, in the plan's order
    ProgressBar bar;
};
} // namespace

int runBatch (const BatchPlan& plan, const RenderOptions& options, int parallel)
{
    return Runner (plan, options, parallel).run();
}
} // namespace vorn
